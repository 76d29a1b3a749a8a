// A plan as one SVG document: what this write set, its nodes, words and arrows, and alone its key.
#include "draw/svg_picture.hpp"

#include "draw/svg_canvas.hpp"

namespace draw {

namespace {

// Turns a plan into one SVG document using two canvases: one gathers the drawing, and the other
// writes the root, title, style and background before taking the drawing in. writePicture fixes
// what covers what, as later elements paint over earlier ones: underlay, nodes, targets, labels,
// dots, slashes, then arrows on top. The `standalone` flag decides how nodes are named, whether
// the key is drawn, and which height is used.
constexpr std::string_view kFont =
    "ui-monospace, SFMono-Regular, 'DejaVu Sans Mono', Menlo, Consolas, monospace";

void writePicture(svg::Canvas& canvas, const Picture& picture, bool standalone) {
    svg::writeUnderlay(canvas, picture);
    for (std::size_t drawn = 0; drawn < picture.nodes.size(); ++drawn) {
        const NodePicture& node = picture.nodes[drawn];
        // `drawn` counts from 0, so the first node is named 1 when standing alone.
        svg::writeNode(canvas, node, standalone ? drawn + 1 : node.node);
    }
    for (const AnswerTarget& target : picture.targets) {
        svg::writeTarget(canvas, target);
    }
    for (const Label& label : picture.labels) {
        svg::text(canvas, label);
    }
    for (const Point& dot : picture.dots) {
        svg::writeDot(canvas, dot);
    }
    for (const Stroke& stroke : picture.strokes) {
        svg::writeStroke(canvas, stroke);
    }
    for (const Arrow& arrow : picture.arrows) {
        svg::writeArrow(canvas, arrow);
    }
}

}  // namespace

std::string toSvg(const Picture& picture, const std::string& name, bool standalone) {
    svg::Canvas canvas;
    writePicture(canvas, picture, standalone);
    // Without this the key is left to keyHtml. The plan has already placed its swatches and
    // labels, and the height chosen below must match.
    if (standalone) {
        for (const KeyEntry& entry : picture.key) {
            svg::swatch(canvas, entry, entry.swatch.x, entry.swatch.y);
        }
        for (const Label& line : picture.keyLabels) {
            svg::text(canvas, line);
        }
    }
    const int height = standalone ? picture.heightWithKey : picture.height;
    const Area& focus = picture.focus;
    svg::Canvas document;
    // Escaped once for two uses: the quotes matter in aria-label, the angle brackets in the title.
    const std::string label = svg::escaped(name);
    const std::string across = std::to_string(picture.width);
    const std::string down = std::to_string(height);
    document.put({R"(<svg xmlns="http://www.w3.org/2000/svg" class="lists" role="img" width=")",
                  across, R"(" height=")", down, R"(" viewBox="0 0 )", across, " ", down,
                  R"(" font-family=")", kFont, R"(" aria-label=")", label, "\""});
    // With no focus the attribute is missing altogether, rather than present with empty numbers.
    if (!focus.empty()) {
        document.put({R"( data-focus=")", coordinate(focus.left), " ", coordinate(focus.top), " ",
                      coordinate(focus.right), " ", coordinate(focus.bottom), "\""});
    }
    document.put({"><title>", label, "</title><style>", pictureStyle(), "</style>"});
    // The background has to come before the drawing, or it would cover it; 100% makes it fill the
    // view at either height.
    document.element("rect", {{"class", "paper"},
                              {"width", "100%"},
                              {"height", "100%"},
                              {"fill", std::string(svg::kPaper)}});
    document.put({canvas.body, "</svg>\n"});
    return document.body;
}

}  // namespace draw
