// Each node's box, with its mark, value and link cell; and the answers that are no node, as boxes.
#include <string>
#include <string_view>
#include <tuple>

#include "draw/fold.hpp"
#include "draw/planning.hpp"

namespace draw::planning {

using namespace geometry;

namespace {

// A fold: one box, its words in the value's cell, and the link of the last node it stands for.
void placeFold(Planner& planner, const Target& at) {
    const Column& column = planner.layout.lanes[at.lane].columns[at.column];
    // The link drawn out of a fold belongs to this node, which at() requires to be in this moment.
    const observe::NodeState& last = planner.moment.nodes.at(column.last);
    const LaneRows rows = rowsOf(planner.layout.lanes[at.lane]);
    const Box box = boxOf(column, last);
    NodePicture drawn{column.node,
                      {foldWords(column, planner.moment),
                       {box.valueCentre, rows.boxTop + 15.0},
                       11,
                       TextRole::Fold,
                       true,
                       true},
                      at.lane,
                      at.column,
                      box.left,
                      rows.boxTop,
                      box.valueWidth,
                      Mark::Plain,
                      false,
                      LinkCell::Points};
    // Set apart from the list above, which stops at the link cell.
    drawn.folded = column.folded;
    if (!last.nextKnown) {
        drawn.link = LinkCell::Unknown;
    } else if (last.next == 0) {
        drawn.link = LinkCell::Null;
    } else {
        planner.picture.dots.push_back({box.nextCentre, rows.boxTop + kBoxHeight / 2.0});
        // What set the link is asked of the last node, because a write to a link is recorded under
        // the address of the node that owns it.
        placeLink(planner, at, box, last, linkSetBy(planner, column.last, last));
    }
    planner.picture.nodes.push_back(drawn);
}

}  // namespace

void placeNode(Planner& planner, const Target& at) {
    const Column& column = planner.layout.lanes[at.lane].columns[at.column];
    // Folds are handled first, as a folded column draws one box for several nodes and takes its
    // link from the last.
    if (column.folded > 0) {
        placeFold(planner, at);
        return;
    }
    const auto found = planner.moment.nodes.find(column.node);
    if (found == planner.moment.nodes.end()) {
        return;  // not made yet
    }
    const observe::NodeState& state = found->second;
    const LaneRows rows = rowsOf(planner.layout.lanes[at.lane]);
    const Mark mark = markOf(planner.step, planner.moment, column.node);
    const Box box = boxOf(column, state);
    if (const std::string_view caption = captionOf(mark); !caption.empty()) {
        // Centred on the column, whereas the value below is centred on its own cell of the box.
        label(planner, {std::string(caption),
                        {column.x + column.width / 2.0, double(rows.captionBaseline)},
                        10,
                        TextRole::Caption,
                        true,
                        true});
    }
    // The value's label is kept inside the node and does not pass through label, so its band comes
    // from bandNode below.
    NodePicture drawn{column.node,
                      {valueText(state),
                       {box.valueCentre, rows.boxTop + 16.0},
                       13,
                       TextRole::Value,
                       true,
                       state.released,
                       wroteValue(planner, column.node) ? SetBy::ThisWrite : SetBy::None},
                      at.lane,
                      at.column,
                      box.left,
                      rows.boxTop,
                      box.valueWidth,
                      mark,
                      state.released,
                      LinkCell::Points};
    // An answer uses 0 for no node, so a column whose node is 0 must not match it and be outlined.
    if (const Answer* answer = planner.answer; answer != nullptr && column.node != 0) {
        drawn.chosen = column.node == answer->chosen;
        drawn.stored = column.node == answer->stored;
    }
    const SetBy setBy = linkSetBy(planner, column.node, state);
    // Comes before the return for released nodes, so that the write which releases a node still
    // bands its box.
    bandNode(planner, at, box, setBy);
    Picture& picture = planner.picture;
    if (state.released) {
        picture.nodes.push_back(drawn);
        return;  // its memory is gone, and with it its link
    }
    // `next` is read only after nextKnown says it was written; until then the cell shows a
    // question mark.
    if (!state.nextKnown) {
        drawn.link = LinkCell::Unknown;
        label(planner,
              {"?", {box.nextCentre, rows.boxTop + 15.0}, 10, TextRole::Unknown, true, true});
    } else if (state.next == 0) {
        drawn.link = LinkCell::Null;
        const int left = box.left + box.valueWidth;
        // A null link is a slash from the cell's bottom left to its top right, 3 in from each
        // edge. With no arrow to carry it, setBy goes on the stroke.
        picture.strokes.push_back({Path()
                                       .to('M', {left + 3.0, rows.boxBottom - 3.0})
                                       .to('L', {left + kNextCell - 3.0, rows.boxTop + 3.0})
                                       .data,
                                   setBy});
    } else {
        // Marks where the link leaves its cell. It is drawn even if placeLink then finds no place
        // for the target and adds no arrow.
        picture.dots.push_back({box.nextCentre, rows.boxTop + kBoxHeight / 2.0});
        placeLink(planner, at, box, state, setBy);
    }
    // Pushed last because the list takes a copy: a link state set after this would not reach the
    // picture.
    picture.nodes.push_back(drawn);
}

// Needs planner.asking to be set. It must run before focusOnAsked, which takes the areas of these
// targets into the focus.
void placeTargets(Planner& planner) {
    double x = kMargin;
    const double top = planner.layout.targetsTop + 4.0;
    for (const auto& [offered, choice, text] :
         {std::tuple{planner.asking->null, "0", "null"},
          std::tuple{planner.asking->newNode, "new", "a new node"}}) {
        if (!offered) {
            continue;
        }
        // Leaves 6 on each side of the words: a text 40 wide gets a box 52 wide, with its centre
        // 26 in.
        const double width = textWidth(text, kWordGlyph) + 12.0;
        const Area area{x, top, x + width, top + kBoxHeight};
        planner.picture.targets.push_back(
            {choice, {text, {x + width / 2, top + 15.0}, 11, TextRole::Null, true, false}, area});
        // Moves on only past a box that was drawn, so if "null" is not offered, "a new node"
        // starts at the margin.
        x += width + kGap;
    }
}

}  // namespace draw::planning
