/*
 * Works out one picture of a step as plain data: where the boxes, arrows, labels, bands and key
 * go, and which part of the picture deserves the focus. planOf sets up a Planner and runs plan()
 * once; it stacks the variables, goes through the lanes placing roots and nodes, then adds names,
 * answers, footer and key. The placing methods compare what they draw with the moment's write, put
 * a band behind what it set, and add areas to a shared focus list. At the end that list is joined
 * into one rectangle, unless a question has replaced it with areas of its own.
 */
#include "draw/plan.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numeric>
#include <string_view>
#include <tuple>

namespace draw {

using observe::Address;
using observe::Effect;
using observe::Moment;
using observe::NodeState;
using observe::Root;
using observe::SiteTable;
using observe::Step;
using observe::Written;

namespace {

using namespace geometry;

// An arrow's head is 6 pixels from tip to base and 6.4 across the base.
constexpr double kTipLength = 6;
constexpr double kTipHalfWidth = 3.2;
constexpr double kBandPadding = 2;
constexpr double kFocusMargin = 8;

// A path's data, command by command: Path().to('M', {x, y}).to('H', {x}).data.
struct Path {
    std::string data;

    // Numbers are parted by spaces and commands by nothing: to('M', {6, 17.5}).to('H', {40}) gives
    // "M6 17.5H40". An empty list leaves the bare letter, as closing a path with Z needs.
    Path& to(char command, std::initializer_list<double> numbers) {
        data += command;
        bool first = true;
        for (const double value : numbers) {
            if (!first) {
                data += ' ';
            }
            data += coordinate(value);
            first = false;
        }
        return *this;
    }
};

// The words of `text`, in lines no wider than `width`.
std::vector<std::string> wrapped(std::string_view text, int width, int glyph) {
    std::vector<std::string> lines;
    std::string line;
    while (!text.empty()) {
        // After the last word find returns npos, so the end is held to the text's size; the prefix
        // removed below is held to it too, since no space follows that word.
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::string longer = line;
        longer += line.empty() ? "" : " ";
        longer += word;
        // A word wider than the whole width still gets a line, alone and too long. Without the
        // test for an empty line, an empty one would be put before it.
        if (!line.empty() && textWidth(longer, glyph) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// Maps a font size to the width of its glyph: 13 and above to 8 pixels, 11 and 12 to 7, anything
// smaller to 6.
int glyphOf(int size) { return size >= 13 ? kValueGlyph : size >= 11 ? kWordGlyph : kSmallGlyph; }

// Where things of a lane stand, top to bottom: its root's line, the captions, the zone where
// links arc over the boxes, the boxes, the zone where links lead back, and the names.
struct LaneRows {
    int rootBaseline;
    int captionBaseline;
    int boxTop;
    int boxBottom;
    int namesTop;
};

// The one place a lane's heights are worked out, so boxes, arrows and names agree. A lane at top 0
// without arcs has its captions' baseline at 24, boxes from 27 to 49 and names from 58. With arcs
// above and below, the boxes run from 39 to 61 and the names start at 82.
LaneRows rowsOf(const Lane& lane) {
    const int captionTop = lane.top + kRootLine;
    const int boxTop = captionTop + kCaptionLine + (lane.arcsAbove ? kArcZone : 0);
    const int boxBottom = boxTop + kBoxHeight;
    return {lane.top + 11, captionTop + 9, boxTop, boxBottom,
            boxBottom + (lane.arcsBelow ? kArcZone : 0) + kArrowRoom};
}

// Covers both cells, the value's and the link's, so its right edge is 13 pixels past the value
// cell.
Area boxArea(const Box& box, const LaneRows& rows) {
    return {static_cast<double>(box.left), static_cast<double>(rows.boxTop),
            static_cast<double>(box.left + box.valueWidth + kNextCell),
            static_cast<double>(rows.boxBottom)};
}

Area padded(const Area& area, double by) {
    return {area.left - by, area.top - by, area.right + by, area.bottom + by};
}

// `along` gives the direction of the head and may have any length but zero, since it is divided by
// its length. The base lies 6 pixels behind the tip, with a corner 3.2 pixels to either side: a
// tip at (50, 20) pointing along (1, 0) has corners at (44, 23.2) and (44, 16.8).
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

// Holds references to planOf's arguments, so it must not outlive that call, and it serves one
// plan(), since every method appends to the picture. `table`, `answer` and `asking` may be null:
// then there are no variables, no answer to outline, or no question waiting. planOf fills the
// members by position, so their order is part of the contract.
struct Planner {
    const Layout& layout;
    const Step& step;
    const Moment& moment;
    const Written& written;
    const SiteTable* table;
    const Answer* answer;
    const Asking* asking;
    Picture picture;
    std::vector<Area> focus;
    std::vector<Stack> stacks;

    [[nodiscard]] bool wroteVariable(std::size_t frame, std::size_t variable) const {
        // The effect is compared first, so a write of another kind does not count even where its
        // frame and variable happen to match.
        return written.effect == Effect::Variable && written.frame == frame &&
               written.variable == variable;
    }

    [[nodiscard]] SetBy linkSetBy(Address node, const NodeState& state) const {
        // This write is tested before the step's earlier ones, so a link it sets is ThisWrite
        // whatever nextSetInStep says. rootSetBy keeps the same order.
        if (written.effect == Effect::Next && written.address == node) {
            return SetBy::ThisWrite;
        }
        return state.nextSetInStep ? SetBy::EarlierWrite : SetBy::None;
    }

    [[nodiscard]] SetBy rootSetBy(const Root& root) const {
        if (written.effect == Effect::Head && written.address == root.address) {
            return SetBy::ThisWrite;
        }
        return root.setInStep ? SetBy::EarlierWrite : SetBy::None;
    }

    // A band behind what this write set, held whole in the focus.
    void band(const Area& area) {
        const Area behind = padded(area, kBandPadding);
        picture.bands.push_back(behind);
        focus.push_back(behind);
    }

    // A label; when this write set what it says, with a band behind it.
    void label(Label text) {
        if (text.setBy == SetBy::ThisWrite) {
            band(areaOf(text));
        }
        // Each call adds exactly one label, which lets placeRoot and placeNames take the size of
        // `labels` beforehand as the index of the label to come.
        picture.labels.push_back(std::move(text));
    }

    // A band behind the part of a label that starts `before` into it and says `part`.
    void bandOver(const Label& whole, const std::string& before, const std::string& part) {
        // Takes the label's x as its left edge, so it suits only labels that are not centred. In
        // "insertNode: value = 36" the part "value = 36" follows 12 characters of 7 pixels, so its
        // band's text starts 84 pixels in.
        const int glyph = glyphOf(whole.size);
        Label piece{part, {whole.at.x + textWidth(before, glyph), whole.at.y}, whole.size};
        band(areaOf(piece));
    }

    // The box of the node in a column and what stands under it, for the focus.
    void focusOn(const Target& target) {
        // A null target has no box, and its column is not read. A node missing from the moment
        // adds no box either, but names stacked on the target still count.
        const Lane& lane = layout.lanes[target.lane];
        const LaneRows rows = rowsOf(lane);
        if (!target.null) {
            const Column& column = lane.columns[target.column];
            const auto node = moment.nodes.find(column.node);
            if (node != moment.nodes.end()) {
                focus.push_back(boxArea(boxOf(column, node->second), rows));
            }
        }
        for (const Stack& stack : stacks) {
            if (stack.target == target) {
                const int names = static_cast<int>(stack.variables.size());
                // Reaches from the boxes' top to just under the last name. With the names' zone at
                // 58, two names and firstLine 0, the bottom is 58 + 22 + 2 = 82.
                focus.push_back({stack.left, static_cast<double>(rows.boxTop), stack.right,
                                 rows.namesTop + kVariableLine * (stack.firstLine + names) + 2.0});
            }
        }
    }

    void placeLink(const Target& at, const Box& from, const NodeState& node, SetBy setBy) {
        // Without a place in the layout or a state at this moment there is no box to lead to, so
        // no arrow is made and only the dot placeNode has put in the link's cell shows.
        const std::optional<Target> to = placeOf(layout, node.next);
        if (!to || !moment.nodes.contains(node.next)) {
            return;
        }
        const LaneRows rows = rowsOf(layout.lanes[at.lane]);
        const Column& target = layout.lanes[to->lane].columns[to->column];
        const Box end = boxOf(target, moment.nodes.at(target.node));
        const double middle = rows.boxTop + kBoxHeight / 2.0;
        Arrow arrow;
        // Between lanes the link is a straight slanting line, from the link cell's centre to the
        // middle of the other box's left side. The line's own difference serves as direction, so
        // the head turns with it.
        if (to->lane != at.lane) {
            const LaneRows other = rowsOf(layout.lanes[to->lane]);
            const double endY = other.boxTop + kBoxHeight / 2.0;
            arrow =
                arrowOf(Path().to('M', {from.nextCentre, middle}).to('L', {double(end.left), endY}),
                        {double(end.left), endY}, {end.left - from.nextCentre, endY - middle},
                        Role::Link, setBy);
        } else if (to->column == at.column + 1) {
            arrow = arrowOf(Path().to('M', {from.nextCentre, middle}).to('H', {double(end.left)}),
                            {double(end.left), middle}, {1, 0}, Role::Link, setBy);
        } else if (to->column > at.column) {
            // Over the nodes between, into the box's top near its left, under the captions: a
            // root that runs over the lane lands near the value cell's right.
            const double endX = end.left + 5;
            // The curve's two control points lie 14 pixels above the boxes. A cubic curve with
            // both at one height rises three quarters of the way to them, so this one peaks at
            // 10.5 pixels and stays within the 12 of the arc zone.
            const double top = rows.boxTop - kArcZone - 2;
            arrow =
                arrowOf(Path()
                            .to('M', {from.nextCentre, double(rows.boxTop)})
                            .to('C', {from.nextCentre, top, endX, top, endX, double(rows.boxTop)}),
                        {endX, double(rows.boxTop)}, {0, 1}, Role::Link, setBy);
        } else {
            // Back under the boxes, into the box's bottom left of where its variables point.
            const double endX = end.left + 3;
            // The mirror of the arc above, dipping 10.5 pixels under the boxes. A node that links
            // to itself comes here too, as its column is neither the next nor a later one.
            const double bottom = rows.boxBottom + kArcZone + 2;
            arrow = arrowOf(
                Path()
                    .to('M', {from.nextCentre, double(rows.boxBottom)})
                    .to('C', {from.nextCentre, bottom, endX, bottom, endX, double(rows.boxBottom)}),
                {endX, double(rows.boxBottom)}, {0, -1}, Role::Link, setBy);
        }
        // Only the arrow's head and the box it reaches are added here, since placeNode has already
        // put the box the link leaves into the focus.
        if (setBy == SetBy::ThisWrite) {
            focus.push_back(padded(tipOf(arrow), 2));
            focusOn(*to);
        }
        picture.arrows.push_back(std::move(arrow));
    }

    void placeNode(const Target& at) {
        const Column& column = layout.lanes[at.lane].columns[at.column];
        const auto found = moment.nodes.find(column.node);
        if (found == moment.nodes.end()) {
            return;  // not made yet
        }
        const NodeState& state = found->second;
        const LaneRows rows = rowsOf(layout.lanes[at.lane]);
        const Mark mark = markOf(step, moment, column.node);
        const Box box = boxOf(column, state);
        // Centred on the column and not on the box, because the column is as wide as the wider of
        // the two.
        if (const std::string_view caption = captionOf(mark); !caption.empty()) {
            label({std::string(caption),
                   {column.x + column.width / 2.0, double(rows.captionBaseline)},
                   10,
                   TextRole::Caption,
                   true,
                   true});
        }
        const bool valueWritten = written.effect == Effect::Data && written.address == column.node;
        NodePicture drawn{column.node,
                          {valueText(state),
                           {box.valueCentre, rows.boxTop + 16.0},
                           13,
                           TextRole::Value,
                           true,
                           state.released,
                           valueWritten ? SetBy::ThisWrite : SetBy::None},
                          at.lane,
                          at.column,
                          box.left,
                          rows.boxTop,
                          box.valueWidth,
                          mark,
                          state.released,
                          LinkCell::Points};
        // An address of 0 in the answer stands for no node, so a column whose node is 0 must not
        // match it and be outlined.
        if (answer != nullptr && column.node != 0) {
            drawn.chosen = column.node == answer->chosen;
            drawn.stored = column.node == answer->stored;
        }
        // The value goes into the NodePicture directly and not through label(), so its band is
        // made here and covers the whole value cell, not just the text.
        if (valueWritten) {
            band({double(box.left), double(rows.boxTop), double(box.left + box.valueWidth),
                  double(rows.boxBottom)});
            focusOn(at);
        }
        if (written.effect == Effect::Release && written.address == column.node) {
            band(boxArea(box, rows));
            focusOn(at);
        }
        const SetBy setBy = linkSetBy(column.node, state);
        if (setBy == SetBy::ThisWrite) {
            // The cell that holds the link, as well as the arrow out of it.
            const double left = box.left + box.valueWidth;
            band({left, double(rows.boxTop), left + kNextCell, double(rows.boxBottom)});
            focusOn(at);
        }
        if (state.released) {
            picture.nodes.push_back(drawn);
            return;  // its memory is gone, and with it its link
        }
        // nextKnown must be asked first: until the link is written, `next` says nothing, and a 0
        // there must not be drawn as null.
        if (!state.nextKnown) {
            drawn.link = LinkCell::Unknown;
            label({"?", {box.nextCentre, rows.boxTop + 15.0}, 10, TextRole::Unknown, true, true});
        } else if (state.next == 0) {
            drawn.link = LinkCell::Null;
            const int left = box.left + box.valueWidth;
            // Null is a slash from the cell's lower left to its upper right, 3 pixels in from each
            // edge: 7 across and 16 high in a cell of 13 by 22.
            picture.strokes.push_back({Path()
                                           .to('M', {left + 3.0, rows.boxBottom - 3.0})
                                           .to('L', {left + kNextCell - 3.0, rows.boxTop + 3.0})
                                           .data,
                                       setBy});
        } else {
            picture.dots.push_back({box.nextCentre, rows.boxTop + kBoxHeight / 2.0});
            placeLink(at, box, state, setBy);
        }
        picture.nodes.push_back(drawn);
    }

    void placeRoot(std::size_t laneIndex, const std::vector<Placed>& heads) {
        // The lanes begin with one for each root in the roots' order, so one index serves both. It
        // must be below the number of roots, which plan() checks.
        const Lane& lane = layout.lanes[laneIndex];
        const LaneRows rows = rowsOf(lane);
        const Root& root = moment.roots[laneIndex];
        const SetBy setBy = rootSetBy(root);
        // Kept as an index, not a reference, because the labels added later may move the vector's
        // storage.
        const std::size_t name = picture.labels.size();
        label({root.name, {double(kMargin), double(rows.rootBaseline)}, 11, TextRole::Root});
        const RootLine line = rootLineOf(root.name, heads);
        if (!heads.empty()) {
            const Label names{line.heads,
                              {double(kMargin + line.headsX), double(rows.rootBaseline)},
                              11,
                              TextRole::HeadNames};
            // Each name is banded by itself, so a write to one head pointer does not light up the
            // whole list. headStarts counts bytes, which is what substr needs, as the arrow sign
            // takes more than one byte in UTF-8; bandOver then turns the cut text into pixels.
            for (std::size_t i = 0; i < heads.size(); ++i) {
                if (wroteVariable(heads[i].frame, heads[i].variable)) {
                    bandOver(names, line.heads.substr(0, line.headStarts[i]), heads[i].name);
                }
            }
            label(names);
        }
        const double x = kMargin + line.pointsX;
        const std::optional<Target> to = placeOf(layout, root.value);
        // In each of these cases there is no box in this row to point into, so words after the
        // name take the arrow's place. `to` is tested before its lane is read, and the presence of
        // the node before at() is called below.
        if (root.value == 0 || !to || to->lane != laneIndex || !moment.nodes.contains(root.value)) {
            if (setBy == SetBy::ThisWrite) {
                focus.push_back(areaOf(picture.labels[name]));
            }
            label({root.value == 0 ? "→ null" : "→ a node of another row",
                   {x, double(rows.rootBaseline)},
                   11,
                   TextRole::RootNull,
                   false,
                   setBy == SetBy::None,
                   setBy});
            return;
        }
        // Down from its name, left of the lane, and into the first box; over the lane to another.
        const Column& column = lane.columns[to->column];
        const Box end = boxOf(column, moment.nodes.at(column.node));
        const double fromX = kMargin + 3;
        const double fromY = rows.rootBaseline + 3;
        Arrow arrow;
        if (to->column == 0) {
            const double middle = rows.boxTop + kBoxHeight / 2.0;
            arrow = arrowOf(
                Path().to('M', {fromX, fromY}).to('V', {middle}).to('H', {double(end.left)}),
                {double(end.left), middle}, {1, 0}, Role::Root, setBy);
        } else {
            // Runs halfway up the arc zone, 6 pixels above the boxes, then drops into the box 5
            // pixels left of the value cell's right edge. A link's arc lands 5 pixels from the
            // left edge, so the two heads keep apart as far as the cell's width allows.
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
            focus.push_back(areaOf(picture.labels[name]));
            focusOn(*to);
        }
        picture.arrows.push_back(std::move(arrow));
    }

    void placeNames() {
        for (const Stack& stack : stacks) {
            const LaneRows rows = rowsOf(layout.lanes[stack.target.lane]);
            double top = rows.boxBottom;
            const std::size_t null = picture.labels.size();
            // The null spot has no box. The word itself is the target, so the arrow stops 19
            // pixels below the boxes' top, just under the text, instead of at the boxes' bottom.
            if (stack.target.null) {
                label({"null", {stack.x, rows.boxTop + 15.0}, 10, TextRole::Null, true, true});
                top = rows.boxTop + 19;
            }
            // With the names' zone at 58 and firstLine 0, the baselines are 66, 77, 88 and so on.
            // A stack with a larger firstLine starts lower, and its arrow is longer by as much.
            const int firstBaseline = rows.namesTop + kVariableLine * stack.firstLine + 8;
            SetBy setBy = SetBy::None;
            for (std::size_t line = 0; line < stack.variables.size(); ++line) {
                const Placed& variable = stack.variables[line];
                const bool moved = wroteVariable(variable.frame, variable.variable);
                // Once set, it stays set for the rest of the stack: the names share one arrow,
                // which counts as set by this write if any of them was.
                setBy = moved ? SetBy::ThisWrite : setBy;
                label({variable.name,
                       {stack.x, double(firstBaseline + kVariableLine * static_cast<int>(line))},
                       10,
                       TextRole::Name,
                       true,
                       false,
                       moved ? SetBy::ThisWrite : SetBy::None});
            }
            if (setBy == SetBy::ThisWrite) {
                focusOn(stack.target);
                if (stack.target.null) {
                    focus.push_back(areaOf(picture.labels[null]));
                }
            }
            // Runs upward from 9 pixels above the first baseline to 1 pixel below the target. In a
            // lane at top 0 without arcs that is from 57 to 50.
            picture.arrows.push_back(
                arrowOf(Path().to('M', {stack.x, firstBaseline - 9.0}).to('V', {top + 1}),
                        {stack.x, top + 1}, {0, -1}, Role::Variable, setBy));
        }
    }

    int placeFooter() {
        int y = layout.height;
        const std::vector<FooterLine> lines =
            table == nullptr ? std::vector<FooterLine>{} : footerOf(moment, *table);
        for (const FooterLine& line : lines) {
            Label text{lineText(line), {double(kMargin), y + 11.0}, 11, TextRole::Footer};
            // Rebuilds the text in front of each part with the separators of lineText, ": " and ",
            // ". The two must stay alike, or the bands slide off their words.
            std::string before = line.function + ": ";
            for (const FooterPart& part : line.parts) {
                if (wroteVariable(part.frame, part.variable)) {
                    bandOver(text, before, part.text);
                }
                before += part.text + ", ";
            }
            label(std::move(text));
            y += kTextLine;
        }
        // Skips the lines this picture leaves unused, so what follows stands at the same height
        // throughout the step. With room for three lines and one written, the result is 45 pixels
        // below the lanes.
        return y + (layout.footerLines - static_cast<int>(lines.size())) * kTextLine;
    }

    // The key: what each mark, colour and arrow of this step's pictures means, each entry with
    // its swatch and its words, for a picture that carries its key under the rest.
    void placeKey(int y) {
        using Kind = KeyEntry::Kind;
        // The marks come from the layout, which covers the whole step, not from the nodes placed
        // here. A mark may therefore be explained before it first shows.
        for (const Mark mark : layout.marks) {
            picture.key.push_back({Kind::Mark, mark, std::string(meaningOf(mark))});
        }
        const Explained& shown = layout.explains;
        const std::initializer_list<std::pair<bool, KeyEntry>> others = {
            {shown.unknown, {Kind::Unknown, Mark::Plain, "?: a value or a link not written yet"}},
            {shown.thisWrite, {Kind::ThisWrite, Mark::Plain, "set by this write"}},
            {shown.earlier, {Kind::EarlierWrite, Mark::Plain, "set earlier in this step"}},
            {shown.variables,
             {Kind::Variable, Mark::Plain,
              "a variable of the list code, under the node it points at"}},
            {shown.headNames,
             {Kind::HeadNames, Mark::Plain,
              "list ← name: a variable that holds the address of the list's head pointer"}},
            {answer != nullptr && answer->chosen != 0,
             {Kind::Chosen, Mark::Plain, "dash-dot outline: your answer"}},
            {answer != nullptr && answer->stored != 0,
             {Kind::Stored, Mark::Plain, "outline: what the write stored"}},
        };
        for (const auto& [shows, entry] : others) {
            if (shows) {
                picture.key.push_back(entry);
            }
        }
        if (!picture.key.empty()) {
            y += 4;
        }
        // The 28 pixels on the left hold the swatch. In a picture 280 wide, 240 are left for the
        // words, or 34 glyphs of 7 pixels.
        const int keyText = layout.width - kMargin * 2 - 28;
        for (KeyEntry& entry : picture.key) {
            // The swatch stands beside the entry's first line; further lines of a wrapped meaning
            // only move y down.
            entry.swatch = {double(kMargin), y + 1.0};
            for (const std::string& line : wrapped(entry.meaning, keyText, kWordGlyph)) {
                picture.keyLabels.push_back({line, {kMargin + 28.0, y + 11.0}, 11, TextRole::Key});
                y += kTextLine;
            }
        }
        // Kept apart from `height`, which ends under the footer, so a picture can be used with or
        // without its key.
        picture.heightWithKey = y + kMargin;
    }

    // The answers that are no node, in their row: null, then a node not made yet.
    void placeTargets() {
        double x = kMargin;
        const double top = layout.targetsTop + 4.0;
        for (const auto& [offered, choice, text] :
             {std::tuple{asking->null, "0", "null"},
              std::tuple{asking->newNode, "new", "a new node"}}) {
            // An answer not offered takes no room. When both are, "null" is 4 × 7 + 12 = 40 pixels
            // wide, so "a new node" starts at 6 + 40 + 10 = 56.
            if (!offered) {
                continue;
            }
            const double width = textWidth(text, kWordGlyph) + 12.0;
            const Area area{x, top, x + width, top + kBoxHeight};
            picture.targets.push_back(
                {choice,
                 {text, {x + width / 2, top + 15.0}, 11, TextRole::Null, true, false},
                 area});
            x += width + kGap;
        }
    }

    // The root whose head pointer the question asks about, with what it points at.
    void focusOnHead(Address root) {
        for (std::size_t lane = 0; lane < moment.roots.size(); ++lane) {
            // The address compared is that of the root itself; the node it points at is its value,
            // which is looked up after. The area covers the root's line and the captions, down to
            // the boxes' top.
            if (moment.roots[lane].address == root) {
                const LaneRows rows = rowsOf(layout.lanes[lane]);
                focus.push_back({0, double(layout.lanes[lane].top),
                                 double(kMargin * 2 + layout.lanes[lane].rootLineWidth),
                                 double(rows.boxTop)});
                focusOnNode(moment.roots[lane].value);
            }
        }
    }

    // The variable the question asks about; for one that holds a value, where the lines of
    // values stand too.
    void focusOnVariable(const observe::Written& asked) {
        for (const Stack& stack : stacks) {
            for (const Placed& variable : stack.variables) {
                if (variable.frame == asked.frame && variable.variable == asked.variable) {
                    focusOn(stack.target);
                }
            }
        }
        // The index must be valid in the table, as it is used unchecked. At least one line is
        // covered, so the place where a value will appear is in focus even if the step shows no
        // footer at all.
        if (table != nullptr && table->variables[asked.variable].holds != observe::Holds::Node) {
            focus.push_back({0, double(layout.height), double(layout.width),
                             double(layout.height + std::max(1, layout.footerLines) * kTextLine)});
        }
    }

    void focusOnNode(Address node) {
        if (const std::optional<Target> at = placeOf(layout, node)) {
            focusOn(*at);
        }
    }

    // The part the question waiting asks about: the node whose value or link it writes, with
    // what that link holds now; the root, with what it points at; or the variable. And the
    // answers that are no node.
    void focusOnAsked() {
        // Placing the picture has gathered the areas of the write already made. The question is
        // about another subject, so they are dropped before its own are added.
        focus.clear();
        const observe::Written& asked = asking->asked;
        switch (asked.effect) {
            case Effect::Data:
                focusOnNode(asked.address);
                break;
            case Effect::Next:
                focusOnNode(asked.address);
                // A link not yet written leads nowhere, so the node behind it joins the focus only
                // when the link is known.
                if (const auto node = moment.nodes.find(asked.address);
                    node != moment.nodes.end() && node->second.nextKnown) {
                    focusOnNode(node->second.next);
                }
                break;
            case Effect::Head:
                focusOnHead(asked.address);
                break;
            case Effect::Variable:
                focusOnVariable(asked);
                break;
            default:
                break;
        }
        // The answers are read from the picture, so placeTargets must have run before.
        std::transform(picture.targets.begin(), picture.targets.end(), std::back_inserter(focus),
                       [](const AnswerTarget& target) { return target.area; });
        if (focus.empty()) {
            // A variable not in the picture yet: the lists it may come to hold.
            focus.push_back({0, 0, double(layout.width), double(layout.height)});
        }
    }

    void plan() {
        picture.width = layout.width;
        if (table != nullptr) {
            // Comes before any placing, because focusOn looks through the stacks and would
            // otherwise leave out the names under a box.
            stacks = stacksOf(layout, moment, placeVariables(layout, step, moment, *table));
        }
        // Without a table each root still gets an empty list, so that heads[lane] below is valid.
        const std::vector<std::vector<Placed>> heads =
            table == nullptr ? std::vector<std::vector<Placed>>(moment.roots.size())
                             : headsOf(moment, *table);
        for (std::size_t lane = 0; lane < layout.lanes.size(); ++lane) {
            // A lane past the roots is the loose one. It has no root to draw, so its name stands
            // level with its boxes and no arrow leaves it.
            if (lane < moment.roots.size()) {
                placeRoot(lane, heads[lane]);
            } else {
                label({std::string(kLooseLaneName),
                       {double(kMargin), rowsOf(layout.lanes[lane]).boxTop + 15.0},
                       11,
                       TextRole::Root,
                       false,
                       true});
            }
            for (std::size_t column = 0; column < layout.lanes[lane].columns.size(); ++column) {
                placeNode({lane, column, false});
            }
        }
        placeNames();
        if (asking != nullptr) {
            placeTargets();
        }
        // The footer's end is where the key begins, so the two run in this order. The height is
        // set between them and leaves the key out.
        const int y = placeFooter();
        picture.height = y + kMargin;
        placeKey(y);
        if (asking != nullptr) {
            focusOnAsked();
        }
        if (!focus.empty()) {
            // Starts from the first area and not from a default one, since joining with an area of
            // zeros would stretch the result to the picture's corner.
            const Area whole = padded(
                std::accumulate(focus.begin(), focus.end(), focus.front(),
                                [](const Area& all, const Area& part) { return all.joined(part); }),
                kFocusMargin);
            // The margin may reach past the picture, so the result is cut to its edges. The cut
            // uses the height without the key, so the key stays out of the focus.
            picture.focus = {std::max(0.0, whole.left), std::max(0.0, whole.top),
                             std::min(double(picture.width), whole.right),
                             std::min(double(picture.height), whole.bottom)};
        }
    }
};

}  // namespace

std::string coordinate(double value) {
    const long tenths = std::lround(value * 10);
    if (tenths % 10 == 0) {
        return std::to_string(tenths / 10);
    }
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f", static_cast<double>(tenths) / 10);
    return text.data();
}

Area Area::joined(const Area& other) const {
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

// The label's y is its baseline, so the area reaches three quarters of the font size above it and
// a little below for descenders. At size 11 on baseline 11 it runs from 2.75 to 13.42.
Area areaOf(const Label& label) {
    const double width = textWidth(label.text, glyphOf(label.size));
    const double left = label.centred ? label.at.x - width / 2 : label.at.x;
    return {left, label.at.y - label.size * 0.75, left + width, label.at.y + label.size * 0.22};
}

// Takes the extremes of all three corners, because the head may point in any direction and no
// corner is sure to be the leftmost or topmost.
Area tipOf(const Arrow& arrow) {
    const auto& [point, left, right] = arrow.head;
    return {std::min({point.x, left.x, right.x}), std::min({point.y, left.y, right.y}),
            std::max({point.x, left.x, right.x}), std::max({point.y, left.y, right.y})};
}

// Draws the head as a closed triangle that starts at the tip, such as "M50 20L44 23.2L44 16.8Z"
// for an arrow pointing right at (50, 20).
std::string headPath(const Arrow& arrow) {
    const auto& [point, left, right] = arrow.head;
    return Path()
        .to('M', {point.x, point.y})
        .to('L', {left.x, left.y})
        .to('L', {right.x, right.y})
        .to('Z', {})
        .data;
}

Picture planOf(const Layout& layout, const Step& step, const Moment& moment, const SiteTable* table,
               const Answer* answer, const Asking* asking) {
    // The three empty braces start the picture, the focus and the stacks.
    Planner planner{layout, step, moment, moment.written, table, answer, asking, {}, {}, {}};
    planner.plan();
    // The picture is a member and not a local variable, so without the explicit move it would be
    // copied.
    return std::move(planner.picture);
}

}  // namespace draw
