// Arrows with their heads, null links' slashes, links' dots, and the bands and trails under them.
#include <string>
#include <string_view>

#include "draw/svg_canvas.hpp"

namespace draw::svg {

// Writes the marks of a picture's links to a canvas, in two passes that must keep their order, as
// SVG paints later elements over earlier ones. writeUnderlay goes first and lays the bands and,
// through trail, a wide stroke along the path of what this write set. writeArrow, writeStroke and
// writeDot then paint the thin marks on top. A trail takes the same path text as its arrow or
// stroke, so the two cannot drift apart. The colours, widths and classes of links and slashes come
// from kSetBy, looked up by who set them.
void trail(Canvas& canvas, const std::string& path) {
    canvas.element("path", {{"d", path},
                            {"class", "trail"},
                            {"fill", "none"},
                            {"stroke", std::string(kBand)},
                            {"stroke-width", "9"},
                            {"stroke-linecap", "round"},
                            {"stroke-linejoin", "round"}});
}

void writeArrow(Canvas& canvas, const Arrow& arrow) {
    using namespace std::string_view_literals;
    // A variable's arrow keeps one colour and one width whoever set it; only the class " now"
    // tells that this write did.
    const bool variable = arrow.role == Role::Variable;
    const SetByRow& setBy = observe::rowOf(kSetBy, arrow.setBy);
    // joined adds no spaces, so each class after the first must bring its own: "line", " var" and
    // " now" make "line var now".
    const std::string_view set = !variable                         ? setBy.classes
                                 : arrow.setBy == SetBy::ThisWrite ? " now"sv
                                                                   : ""sv;
    // This write's link stands out from the step's earlier ones by its colour and its weight, as
    // well as by the band under it.
    const std::string_view colour = variable ? kVariable : light(setBy.line);
    const std::string_view width = variable ? "1.2"sv : setBy.width;
    canvas.element("path", {{"d", arrow.path},
                            {"class", joined({"line", variable ? " var" : "", set})},
                            {"fill", "none"},
                            {"stroke", std::string(colour)},
                            {"stroke-width", std::string(width)}});
    // The head is a filled shape without a stroke, so the shaft's colour goes to its fill here.
    canvas.element("path", {{"d", headPath(arrow)},
                            {"class", joined({"tip", variable ? " var" : "", set})},
                            {"fill", std::string(colour)}});
}

void writeStroke(Canvas& canvas, const Stroke& stroke) {
    // The row's `slash` hue colours a null link's stroke, where an arrow takes the row's `line`
    // hue; width and classes are shared.
    const SetByRow& setBy = observe::rowOf(kSetBy, stroke.setBy);
    canvas.element("path", {{"d", stroke.path},
                            {"class", joined({"box slash", setBy.classes})},
                            {"stroke", std::string(light(setBy.slash))},
                            {"stroke-width", std::string(setBy.width)}});
}

void writeDot(Canvas& canvas, const Point& dot) {
    canvas.element("circle", {{"cx", coordinate(dot.x)},
                              {"cy", coordinate(dot.y)},
                              {"r", "2.5"},
                              {"class", "ink"},
                              {"fill", std::string(kInk)}});
}

void writeUnderlay(Canvas& canvas, const Picture& picture) {
    for (const Area& band : picture.bands) {
        // An area holds its edges, but a rect wants a size: left 10 and right 50 give width 40.
        canvas.element("rect", {{"x", coordinate(band.left)},
                                {"y", coordinate(band.top)},
                                {"width", coordinate(band.right - band.left)},
                                {"height", coordinate(band.bottom - band.top)},
                                {"rx", "3"},
                                {"class", "band"},
                                {"fill", std::string(kBand)},
                                {"stroke", std::string(kNow)}});
    }
    for (const Arrow& arrow : picture.arrows) {
        // A variable's arrow gets no trail even when this write set it. A stroke has no such
        // exception, so the loop below asks only who set it.
        if (arrow.setBy == SetBy::ThisWrite && arrow.role != Role::Variable) {
            trail(canvas, arrow.path);
        }
    }
    for (const Stroke& stroke : picture.strokes) {
        if (stroke.setBy == SetBy::ThisWrite) {
            trail(canvas, stroke.path);
        }
    }
}

}  // namespace draw::svg
