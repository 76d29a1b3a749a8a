// One picture planned, lane by lane, then what stands under the lanes, then the part to follow.
#include "draw/planning.hpp"

#include <utility>
#include <vector>

namespace draw {

namespace planning {

using namespace geometry;

// Turns a laid-out moment into one Picture by passing a single Planner through a fixed series of
// placing steps. The small functions at the top turn a lane's top edge into the heights and areas
// of what stands in it. The lanes come first, then the variables' names and arrows under them,
// then the footer, whose end gives the height and the key's start. The focus is settled last,
// within the finished picture.
LaneRows rowsOf(const Lane& lane) {
    const int captionTop = lane.top + kRootLine;
    // The arc zone takes up height only in a lane that has such arcs, so everything below it
    // shifts with the flag.
    const int boxTop = captionTop + kCaptionLine + (lane.arcsAbove ? kArcZone : 0);
    const int boxBottom = boxTop + kBoxHeight;
    return {lane.top + 11, captionTop + 9, boxTop, boxBottom,
            boxBottom + (lane.arcsBelow ? kArcZone : 0) + kArrowRoom};
}

int nameBaseline(const LaneRows& rows, int line) {
    return rows.namesTop + kVariableLine * line + 8;
}

Area boxArea(const Box& box, const LaneRows& rows) {
    // The casts are needed, since braces refuse an implicit int to double conversion.
    return {static_cast<double>(box.left), static_cast<double>(rows.boxTop),
            static_cast<double>(box.left + box.valueWidth + kNextCell),
            static_cast<double>(rows.boxBottom)};
}

Area padded(const Area& area, double by) {
    return {area.left - by, area.top - by, area.right + by, area.bottom + by};
}

namespace {

// Each lane: its root's name and arrow, or the loose lane's name, and its nodes; `heads`, the head
// pointers that point at each root.
void placeLanes(Planner& planner, const std::vector<std::vector<Placed>>& heads) {
    const Layout& layout = planner.layout;
    for (std::size_t lane = 0; lane < layout.lanes.size(); ++lane) {
        // Lanes share their index with the roots: with two roots, lanes 0 and 1 are theirs and
        // lane 2 on is loose.
        if (lane < planner.moment.roots.size()) {
            const RootName name = placeRootName(planner, lane, heads[lane]);
            if (!placeRootArrow(planner, lane, name.label)) {
                placeRootNull(planner, lane, name);
            }
        } else {
            placeLooseLaneName(planner, lane);
        }
        for (std::size_t column = 0; column < layout.lanes[lane].columns.size(); ++column) {
            placeNode(planner, {lane, column, false});
        }
    }
}

void plan(Planner& planner) {
    const observe::Moment& moment = planner.moment;
    planner.picture.width = planner.layout.width;
    if (planner.table != nullptr) {
        // Without a table the stacks stay empty, and the loop over them below does nothing.
        planner.stacks =
            stacksOf(planner.layout, moment,
                     placeVariables(planner.layout, planner.step, moment, *planner.table));
    }
    // One entry per root even without a table, because placeLanes indexes heads by lane.
    const std::vector<std::vector<Placed>> heads =
        planner.table == nullptr ? std::vector<std::vector<Placed>>(moment.roots.size())
                                 : headsOf(moment, *planner.table);
    placeLanes(planner, heads);
    for (const Stack& stack : planner.stacks) {
        // The names are placed before the arrow, as their result is its argument.
        placeVariableArrow(planner, stack, placeNames(planner, stack));
    }
    if (planner.asking != nullptr) {
        placeTargets(planner);
    }
    const int y = placeFooter(planner);
    planner.picture.height = y + kMargin;
    placeKey(planner, y);
    if (planner.asking != nullptr) {
        focusOnAsked(planner);
    }
    settleFocus(planner);
}

}  // namespace

}  // namespace planning

Picture planOf(const Layout& layout, const observe::Step& step, const observe::Moment& moment,
               const observe::SiteTable* table, const Answer* answer, const Asking* asking) {
    planning::Planner planner{layout, step, moment, moment.written, table, answer, asking,
                              {},     {},   {}};
    planning::plan(planner);
    // A member is not moved implicitly on return, so without std::move the picture would be
    // copied.
    return std::move(planner.picture);
}

}  // namespace draw
