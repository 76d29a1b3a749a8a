// Every arrow, with its head: a node's link, a root's into its first node, a variable's up to it.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "draw/planning.hpp"

namespace draw::planning {

using namespace geometry;

namespace {

// Turns links, roots and variables into Arrow records and appends them to planner.picture.arrows.
// Each placer chooses a route from where the target's column stands, then gives its path, end
// point and direction to arrowOf, which works out the head. Link and root arrows look their target
// up first and draw nothing if it has no place. When this write set such an arrow, the placer also
// adds areas to planner.focus, which settleFocus later joins into one. tipOf and headPath read the
// three head corners back from a finished arrow.
constexpr double kTipLength = 6;
constexpr double kTipHalfWidth = 3.2;

// `along` may have whatever length but zero, since it is divided by its length here. The head's
// base lies kTipLength behind the tip, and its corners kTipHalfWidth to each side. A tip at (100,
// 50) with along {1, 0} gives the corners (94, 53.2) and (94, 46.8).
Arrow arrowOf(const Path& path, Point tip, Point along, Role role, SetBy setBy) {
    const double length = std::hypot(along.x, along.y);
    const Point unit{along.x / length, along.y / length};
    const double baseX = tip.x - unit.x * kTipLength;
    const double baseY = tip.y - unit.y * kTipLength;
    const double sideX = -unit.y * kTipHalfWidth;
    const double sideY = unit.x * kTipHalfWidth;
    return {path.data, {tip, {baseX + sideX, baseY + sideY}, {baseX - sideX, baseY - sideY}},
            tip,       unit,
            role,      setBy};
}

}  // namespace

void placeLink(Planner& planner, const Target& at, const Box& from, const observe::NodeState& node,
               SetBy setBy) {
    const Layout& layout = planner.layout;
    const std::optional<Target> to = placeOf(layout, node.next);
    // Both callers have dealt with an unknown or null link before this. A node can have a column
    // in the layout before it exists in this moment, so a place alone is not enough to draw to.
    if (!to || !planner.moment.nodes.contains(node.next)) {
        return;
    }
    const LaneRows rows = rowsOf(layout.lanes[at.lane]);
    const Column& target = layout.lanes[to->lane].columns[to->column];
    const Box end = boxOf(target, planner.moment.nodes.at(target.node));
    const double middle = rows.boxTop + kBoxHeight / 2.0;
    Arrow arrow;
    if (to->lane != at.lane) {
        const LaneRows other = rowsOf(layout.lanes[to->lane]);
        const double endY = other.boxTop + kBoxHeight / 2.0;
        // The direction passed is the shaft's own slope, so the head lies in line with it.
        arrow = arrowOf(Path().to('M', {from.nextCentre, middle}).to('L', {double(end.left), endY}),
                        {double(end.left), endY}, {end.left - from.nextCentre, endY - middle},
                        Role::Link, setBy);
    } else if (to->column == at.column + 1) {
        // Nothing stands between neighbours, so a level line will do.
        arrow = arrowOf(Path().to('M', {from.nextCentre, middle}).to('H', {double(end.left)}),
                        {double(end.left), middle}, {1, 0}, Role::Link, setBy);
    } else if (to->column > at.column) {
        // Over the nodes between, into the box's top near its left, under the captions: a root
        // that runs over the lane lands near the value cell's right.
        const double endX = end.left + 5;
        // Both control points share this height, so the curve itself climbs three quarters of the
        // way to it and no further.
        const double top = rows.boxTop - kArcZone - 2;
        arrow = arrowOf(Path()
                            .to('M', {from.nextCentre, double(rows.boxTop)})
                            .to('C', {from.nextCentre, top, endX, top, endX, double(rows.boxTop)}),
                        {endX, double(rows.boxTop)}, {0, 1}, Role::Link, setBy);
    } else {
        // Back under the boxes, into the box's bottom left of where its variables point.
        const double endX = end.left + 3;
        // A node linked to itself comes here too, since its column is neither the next nor a later
        // one.
        const double bottom = rows.boxBottom + kArcZone + 2;
        arrow = arrowOf(
            Path()
                .to('M', {from.nextCentre, double(rows.boxBottom)})
                .to('C', {from.nextCentre, bottom, endX, bottom, endX, double(rows.boxBottom)}),
            {endX, double(rows.boxBottom)}, {0, -1}, Role::Link, setBy);
    }
    // The head and the target are held in view. This has to come before the arrow is moved into
    // the picture, because tipOf still reads it.
    if (setBy == SetBy::ThisWrite) {
        planner.focus.push_back(padded(tipOf(arrow), 2));
        focusOn(planner, *to);
    }
    planner.picture.arrows.push_back(std::move(arrow));
}

// `name` is the index of the root's label in picture.labels, so that label must be placed first.
// False means that nothing was drawn: the root is null, or its node has no place in this lane or
// is not in this moment.
bool placeRootArrow(Planner& planner, std::size_t lane, std::size_t name) {
    const Layout& layout = planner.layout;
    const observe::Moment& moment = planner.moment;
    const observe::Root& root = moment.roots[lane];
    const std::optional<Target> to = placeOf(layout, root.value);
    if (root.value == 0 || !to || to->lane != lane || !moment.nodes.contains(root.value)) {
        return false;
    }
    // Down from its name, left of the lane, and into the first box; over the lane to another.
    const LaneRows rows = rowsOf(layout.lanes[lane]);
    const SetBy setBy = rootSetBy(planner, root);
    const Column& column = layout.lanes[lane].columns[to->column];
    const Box end = boxOf(column, moment.nodes.at(column.node));
    const double fromX = kMargin + 3;
    const double fromY = rows.rootBaseline + 3;
    Arrow arrow;
    if (to->column == 0) {
        const double middle = rows.boxTop + kBoxHeight / 2.0;
        arrow =
            arrowOf(Path().to('M', {fromX, fromY}).to('V', {middle}).to('H', {double(end.left)}),
                    {double(end.left), middle}, {1, 0}, Role::Root, setBy);
    } else {
        // Runs level halfway up the arc zone, then drops in 5 short of the value cell's right
        // edge. For a box at 100 with a value cell 30 wide that is x = 125, while an arc from
        // another node lands at 105.
        const double over = rows.boxTop - kArcZone / 2.0;
        const double endX = end.left + end.valueWidth - 5.0;
        arrow = arrowOf(Path()
                            .to('M', {fromX, fromY})
                            .to('V', {over})
                            .to('H', {endX})
                            .to('V', {double(rows.boxTop)}),
                        {endX, double(rows.boxTop)}, {0, 1}, Role::Root, setBy);
    }
    if (setBy == SetBy::ThisWrite) {
        planner.focus.push_back(areaOf(planner.picture.labels[name]));
        focusOn(planner, *to);
    }
    planner.picture.arrows.push_back(std::move(arrow));
    return true;
}

// One arrow serves the whole stack, from 9 above its first name's baseline up to 1 below the
// target. As y grows downwards, pointing up is {0, -1}.
void placeVariableArrow(Planner& planner, const Stack& stack, SetBy setBy) {
    const LaneRows rows = rowsOf(planner.layout.lanes[stack.target.lane]);
    // Into the box's bottom, or into the "null" that stands for the row's end.
    const double top = stack.target.null ? rows.boxTop + 19 : rows.boxBottom;
    planner.picture.arrows.push_back(arrowOf(
        Path().to('M', {stack.x, nameBaseline(rows, stack.firstLine) - 9.0}).to('V', {top + 1}),
        {stack.x, top + 1}, {0, -1}, Role::Variable, setBy));
}

}  // namespace draw::planning

namespace draw {

// Bounds the head alone, without the shaft. The binding needs the head to have exactly three
// corners.
Area tipOf(const Arrow& arrow) {
    const auto& [point, left, right] = arrow.head;
    return {std::min({point.x, left.x, right.x}), std::min({point.y, left.y, right.y}),
            std::max({point.x, left.x, right.x}), std::max({point.y, left.y, right.y})};
}

// Z draws the third side back to the point, so the path names each corner once.
std::string headPath(const Arrow& arrow) {
    const auto& [point, left, right] = arrow.head;
    return planning::Path()
        .to('M', {point.x, point.y})
        .to('L', {left.x, left.y})
        .to('L', {right.x, right.y})
        .to('Z', {})
        .data;
}

}  // namespace draw
