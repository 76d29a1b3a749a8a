// Each node as its two cells and its value, outlined where it is an answer; each target as a box.
#include <string>

#include "draw/svg_canvas.hpp"

namespace draw::svg {

using namespace geometry;

// Draws boxes at places the plan has already fixed, working out only sizes and offsets from them.
// writeNode sets two of rect's boxes side by side, writes the value over them and may add an
// outline; writeTarget makes one box with its label. Both open a group by hand around what they
// write and must close it themselves. The class rect writes, such as "m3", is the mark's number,
// and the dark scheme's fill rules select by that same number.
void rect(Canvas& canvas, double x, double y, double w, double h, Mark mark, bool faint) {
    canvas.element("rect",
                   {{"x", coordinate(x)},
                    {"y", coordinate(y)},
                    {"width", coordinate(w)},
                    {"height", coordinate(h)},
                    {"class", joined({"box m", std::to_string(static_cast<int>(mark))})},
                    {"fill", std::string(light(fillOf(mark)))},
                    {"stroke", std::string(faint ? kMuted : kInk)},
                    {"stroke-dasharray", std::string(observe::rowOf(kMarks, mark).dashes)}});
}

void outline(Canvas& canvas, double left, double top, double width, double height, bool chosen) {
    canvas.element("rect", {{"x", coordinate(left)},
                            {"y", coordinate(top)},
                            {"width", coordinate(width)},
                            {"height", coordinate(height)},
                            {"rx", "4"},
                            {"class", chosen ? "chosen" : "stored"},
                            {"fill", "none"},
                            {"stroke", std::string(chosen ? kChosen : kStored)},
                            {"stroke-width", chosen ? "2.5" : "2"},
                            {"stroke-dasharray", chosen ? "8 3 2 3" : ""}});
}

void writeNode(Canvas& canvas, const NodePicture& node, std::size_t name) {
    canvas.put({R"(<g class="node" data-node=")", std::to_string(name), R"(">)"});
    rect(canvas, node.left, node.top, node.valueWidth, kBoxHeight, node.mark, node.released);
    // The second cell starts where the first ends: left 10 and a value 30 wide put it at 40. It
    // shows the node's mark only when the node is released; otherwise it stays plain, whatever the
    // value cell shows.
    rect(canvas, node.left + node.valueWidth, node.top, kNextCell, kBoxHeight,
         node.released ? Mark::Freed : Mark::Plain, node.released);
    // Written after both boxes, whose fills would otherwise cover it.
    text(canvas, node.value);
    canvas.put({"</g>"});
    // A node both chosen and stored gets one outline, drawn as chosen. It comes after the group's
    // end, so it is no part of the node's element.
    if (node.chosen || node.stored) {
        // The outline stands 3.5 off on every side, so its sizes grow by 7: a node at left 10 is
        // outlined from 6.5.
        outline(canvas, node.left - 3.5, node.top - 3.5, node.valueWidth + kNextCell + 7,
                kBoxHeight + 7, node.chosen);
    }
}

void writeTarget(Canvas& canvas, const AnswerTarget& target) {
    // The group carries the choice, so the box and its label belong to one answer.
    canvas.put({R"(<g class="target" data-choice=")", target.choice, R"(">)"});
    canvas.element("rect", {{"x", coordinate(target.area.left)},
                            {"y", coordinate(target.area.top)},
                            {"width", coordinate(target.area.right - target.area.left)},
                            {"height", coordinate(target.area.bottom - target.area.top)},
                            {"rx", "4"},
                            {"class", "box"},
                            {"fill", std::string(kPaper)},
                            {"stroke", std::string(kInk)},
                            {"stroke-dasharray", "3 2"}});
    text(canvas, target.label);
    canvas.put({"</g>"});
}

}  // namespace draw::svg
