#include "draw/svg_picture.hpp"

#include <array>
#include <cctype>
#include <initializer_list>
#include <utility>

#include "draw/palette.hpp"

namespace draw {

namespace {

using namespace geometry;

// The light scheme as attributes, and the dark scheme and the system's colours in the style.
constexpr std::string_view kPaper = light(Hue::Paper);
constexpr std::string_view kInk = light(Hue::Ink);
constexpr std::string_view kMuted = light(Hue::Muted);
constexpr std::string_view kVariable = light(Hue::Variable);
constexpr std::string_view kBand = light(Hue::Band);
constexpr std::string_view kNow = light(Hue::Now);
constexpr std::string_view kChosen = light(Hue::Variable);
constexpr std::string_view kStored = light(Hue::Stored);
constexpr std::string_view kFont =
    "ui-monospace, SFMono-Regular, 'DejaVu Sans Mono', Menlo, Consolas, monospace";

// The marks' fills in the dark scheme, by the class of each mark ("m2"), marks of one fill sharing
// a rule.
std::string darkFills() {
    std::string rules;
    std::array<bool, kMarks.size()> written{};
    for (std::size_t first = 0; first < kMarks.size(); ++first) {
        if (written.at(first)) {
            continue;
        }
        const std::string_view fill = dark(kMarks.at(first).fill);
        std::string selector;
        for (std::size_t same = first; same < kMarks.size(); ++same) {
            if (dark(kMarks.at(same).fill) == fill) {
                written.at(same) = true;
                selector.append(selector.empty() ? "" : ",")
                    .append(".lists .m")
                    .append(std::to_string(same));
            }
        }
        rules.append(selector).append("{fill:").append(fill).append("}");
    }
    return rules;
}

std::string styleOf() {
    std::string css = "@media (prefers-color-scheme:dark){";
    for (const auto& [rule, hue] : std::initializer_list<std::pair<std::string_view, Hue>>{
             {".lists .paper{fill:@}", Hue::Paper},
             {".lists .ink{fill:@}", Hue::Ink},
             {".lists .muted{fill:@}", Hue::Muted},
             {".lists .box{stroke:@}", Hue::Ink},
             {".lists .line{stroke:@}", Hue::Muted},
             {".lists .tip{fill:@}", Hue::Muted},
             {".lists .set{stroke:@}", Hue::Set},
             {".lists .tip.set{fill:@;stroke:none}", Hue::Set},
             {".lists text.set{fill:@;stroke:none}", Hue::Set},
             {".lists .set.now{stroke:@}", Hue::Now},
             {".lists .tip.set.now{fill:@;stroke:none}", Hue::Now},
             {".lists text.set.now{fill:@;stroke:none}", Hue::Now},
             {".lists .var{fill:@}", Hue::Variable},
             {".lists .var.line{stroke:@;fill:none}", Hue::Variable},
             {".lists .tip.var{fill:@;stroke:none}", Hue::Variable},
             {".lists .band{fill:@}", Hue::Band},
             {".lists .band{stroke:@}", Hue::Now},
             {".lists .trail{stroke:@}", Hue::Band},
             {".lists .chosen{stroke:@}", Hue::Variable},
             {".lists .stored{stroke:@}", Hue::Stored},
         }) {
        const std::size_t at = rule.find('@');
        css.append(rule.substr(0, at)).append(dark(hue)).append(rule.substr(at + 1));
    }
    css += darkFills();
    css +=
        "}"
        "@media (forced-colors:active){"
        ".lists .paper,.lists .box{fill:Canvas}.lists .ink,.lists .muted,.lists "
        ".tip{fill:CanvasText}"
        ".lists .box,.lists .line{stroke:CanvasText}"
        // Set earlier in the step: dashed; by this write: the system's highlight.
        ".lists .set{stroke:CanvasText;stroke-dasharray:4 2}.lists .tip.set{fill:CanvasText}"
        ".lists text.set{fill:CanvasText;stroke:none}"
        ".lists .var{fill:LinkText}.lists .var.line{stroke:LinkText}.lists .tip.var{fill:LinkText}"
        ".lists .band{fill:Highlight;stroke:CanvasText}.lists .trail{stroke:Highlight}"
        ".lists .now.line,.lists .slash.now{stroke:HighlightText;stroke-dasharray:none}"
        ".lists .tip.now{fill:Highlight}.lists text.now{fill:HighlightText}"
        ".lists .chosen{stroke:CanvasText}.lists .stored{stroke:Highlight}"
        // Each mark's letter in its key's swatch, where fills are the system's one colour.
        ".lists .fc{display:inline}}";
    return css;
}

// The style, made once.
const std::string& style() {
    static const std::string made = styleOf();
    return made;
}

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

struct Attribute {
    std::string_view name;
    std::string value;
};

std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string whole;
    for (const std::string_view piece : pieces) {
        whole += piece;
    }
    return whole;
}

struct Canvas {
    std::string body;

    void put(std::initializer_list<std::string_view> pieces) {
        for (const std::string_view piece : pieces) {
            body += piece;
        }
    }

    void element(std::string_view tag, std::initializer_list<Attribute> attributes,
                 std::string_view content = {}) {
        put({"<", tag});
        for (const Attribute& attribute : attributes) {
            if (!attribute.value.empty()) {
                put({" ", attribute.name, "=\"", attribute.value, "\""});
            }
        }
        if (content.empty()) {
            put({"/>"});
        } else {
            put({">", content, "</", tag, ">"});
        }
    }

    void text(const Label& label) {
        const TextRoleRow& role = observe::rowOf(kTextRoles, label.role);
        const bool now = label.setBy == SetBy::ThisWrite;
        const Hue fill = label.muted ? role.mutedFill : now ? role.nowFill : role.fill;
        element(
            "text",
            {{"x", coordinate(label.at.x)},
             {"y", coordinate(label.at.y)},
             {"font-size", std::to_string(label.size)},
             {"class", joined({label.muted ? role.mutedClasses : role.classes, now ? " now" : ""})},
             {"fill", std::string(light(fill))},
             {"text-anchor", label.centred ? "middle" : ""}},
            escaped(label.text));
    }

    void rect(double x, double y, double w, double h, Mark mark, bool faint = false) {
        element("rect", {{"x", coordinate(x)},
                         {"y", coordinate(y)},
                         {"width", coordinate(w)},
                         {"height", coordinate(h)},
                         {"class", joined({"box m", std::to_string(static_cast<int>(mark))})},
                         {"fill", std::string(light(fillOf(mark)))},
                         {"stroke", std::string(faint ? kMuted : kInk)},
                         {"stroke-dasharray", std::string(observe::rowOf(kMarks, mark).dashes)}});
    }

    // An outline, around a node's box or as a key's sample: dash-dot for a learner's answer (a
    // header's box is dashed), solid for what was stored.
    void outline(double left, double top, double width, double height, bool chosen) {
        element("rect", {{"x", coordinate(left)},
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

    // The band under a path that this write set.
    void trail(const std::string& path) {
        element("path", {{"d", path},
                         {"class", "trail"},
                         {"fill", "none"},
                         {"stroke", std::string(kBand)},
                         {"stroke-width", "9"},
                         {"stroke-linecap", "round"},
                         {"stroke-linejoin", "round"}});
    }

    void writeArrow(const Arrow& arrow) {
        using namespace std::string_view_literals;
        const bool variable = arrow.role == Role::Variable;
        const SetByRow& setBy = observe::rowOf(kSetBy, arrow.setBy);
        const std::string_view set = !variable                         ? setBy.classes
                                     : arrow.setBy == SetBy::ThisWrite ? " now"sv
                                                                       : ""sv;
        // This write's link stands out from the step's earlier ones by its colour and its weight,
        // as well as by the band under it.
        const std::string_view colour = variable ? kVariable : light(setBy.line);
        const std::string_view width = variable ? "1.2"sv : setBy.width;
        element("path", {{"d", arrow.path},
                         {"class", joined({"line", variable ? " var" : "", set})},
                         {"fill", "none"},
                         {"stroke", std::string(colour)},
                         {"stroke-width", std::string(width)}});
        element("path", {{"d", headPath(arrow)},
                         {"class", joined({"tip", variable ? " var" : "", set})},
                         {"fill", std::string(colour)}});
    }

    // A mark's letter in its swatch ("A" for "from A"), which only the system's colours show: there
    // every fill is one colour, and the letter tells the swatches apart.
    void markLetter(Mark mark, double x, double y) {
        const std::string_view caption = captionOf(mark);
        if (caption.empty()) {
            return;
        }
        const char letter = caption.starts_with("from ") ? caption.back() : caption.front();
        element(
            "text",
            {{"x", coordinate(x)},
             {"y", coordinate(y)},
             {"font-size", "9"},
             {"class", "ink fc"},
             {"fill", std::string(kInk)},
             {"text-anchor", "middle"},
             {"display", "none"}},
            std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))));
    }

    // What a key's entry stands for, in a box of 22 by 13 from (x, y).
    void swatch(const KeyEntry& entry, double x, double y) {
        using Kind = KeyEntry::Kind;
        const auto line = [&](SetBy setBy) {
            const std::string path =
                joined({"M", coordinate(x), " ", coordinate(y + 7), "H", coordinate(x + 16)});
            if (setBy == SetBy::ThisWrite) {
                trail(path);
            }
            writeArrow({path,
                        {Point{x + 22, y + 7}, Point{x + 16, y + 3.8}, Point{x + 16, y + 10.2}},
                        {x + 22, y + 7},
                        {1, 0},
                        Role::Link,
                        setBy});
        };
        switch (entry.kind) {
            case Kind::Mark:
                rect(x, y, 22, 13, entry.mark, entry.mark == Mark::Freed);
                markLetter(entry.mark, x + 11, y + 10);
                break;
            case Kind::Unknown:
                rect(x, y, 22, 13, Mark::Plain);
                text({"?", {x + 11, y + 10}, 10, TextRole::Unknown, true, true});
                break;
            case Kind::ThisWrite:
                line(SetBy::ThisWrite);
                break;
            case Kind::EarlierWrite:
                line(SetBy::EarlierWrite);
                break;
            case Kind::Variable:
                writeArrow({joined({"M", coordinate(x + 11), " ", coordinate(y + 13), "V",
                                    coordinate(y + 6)}),
                            {Point{x + 11, y}, Point{x + 7.8, y + 6}, Point{x + 14.2, y + 6}},
                            {x + 11, y},
                            {0, -1},
                            Role::Variable,
                            SetBy::None});
                break;
            case Kind::HeadNames:
                text({"←", {x + 11, y + 10}, 11, TextRole::HeadNames, true});
                break;
            case Kind::Chosen:
            case Kind::Stored:
                outline(x + 1, y, 20, 12, entry.kind == Kind::Chosen);
                break;
        }
    }

    // Under everything: the band of this write's part, and the trails of what it set.
    void writeUnderlay(const Picture& picture) {
        for (const Area& band : picture.bands) {
            element("rect", {{"x", coordinate(band.left)},
                             {"y", coordinate(band.top)},
                             {"width", coordinate(band.right - band.left)},
                             {"height", coordinate(band.bottom - band.top)},
                             {"rx", "3"},
                             {"class", "band"},
                             {"fill", std::string(kBand)},
                             {"stroke", std::string(kNow)}});
        }
        for (const Arrow& arrow : picture.arrows) {
            if (arrow.setBy == SetBy::ThisWrite && arrow.role != Role::Variable) {
                trail(arrow.path);
            }
        }
        for (const Stroke& stroke : picture.strokes) {
            if (stroke.setBy == SetBy::ThisWrite) {
                trail(stroke.path);
            }
        }
    }

    // `name`: the node's address, which the page's answers name, or in a picture that stands
    // alone its place in the order drawn, which no change of the module's memory moves.
    void writeNode(const NodePicture& node, std::size_t name) {
        put({R"(<g class="node" data-node=")", std::to_string(name), R"(">)"});
        rect(node.left, node.top, node.valueWidth, kBoxHeight, node.mark, node.released);
        rect(node.left + node.valueWidth, node.top, kNextCell, kBoxHeight,
             node.released ? Mark::Freed : Mark::Plain, node.released);
        text(node.value);
        put({"</g>"});
        if (node.chosen || node.stored) {
            outline(node.left - 3.5, node.top - 3.5, node.valueWidth + kNextCell + 7,
                    kBoxHeight + 7, node.chosen);
        }
    }

    // An answer that is no node: null, or a new node.
    void writeTarget(const AnswerTarget& target) {
        put({R"(<g class="target" data-choice=")", target.choice, R"(">)"});
        element("rect", {{"x", coordinate(target.area.left)},
                         {"y", coordinate(target.area.top)},
                         {"width", coordinate(target.area.right - target.area.left)},
                         {"height", coordinate(target.area.bottom - target.area.top)},
                         {"rx", "4"},
                         {"class", "box"},
                         {"fill", std::string(kPaper)},
                         {"stroke", std::string(kInk)},
                         {"stroke-dasharray", "3 2"}});
        text(target.label);
        put({"</g>"});
    }

    // A link's slash for null.
    void writeStroke(const Stroke& stroke) {
        const SetByRow& setBy = observe::rowOf(kSetBy, stroke.setBy);
        element("path", {{"d", stroke.path},
                         {"class", joined({"box slash", setBy.classes})},
                         {"stroke", std::string(light(setBy.slash))},
                         {"stroke-width", std::string(setBy.width)}});
    }

    void writePicture(const Picture& picture, bool standalone) {
        writeUnderlay(picture);
        for (std::size_t drawn = 0; drawn < picture.nodes.size(); ++drawn) {
            const NodePicture& node = picture.nodes[drawn];
            writeNode(node, standalone ? drawn + 1 : node.node);
        }
        for (const AnswerTarget& target : picture.targets) {
            writeTarget(target);
        }
        for (const Label& label : picture.labels) {
            text(label);
        }
        for (const Point& dot : picture.dots) {
            element("circle", {{"cx", coordinate(dot.x)},
                               {"cy", coordinate(dot.y)},
                               {"r", "2.5"},
                               {"class", "ink"},
                               {"fill", std::string(kInk)}});
        }
        for (const Stroke& stroke : picture.strokes) {
            writeStroke(stroke);
        }
        for (const Arrow& arrow : picture.arrows) {
            writeArrow(arrow);
        }
    }
};

}  // namespace

std::string_view pictureStyle() { return style(); }

std::string toSvg(const Picture& picture, const std::string& name, bool standalone) {
    Canvas canvas;
    canvas.writePicture(picture, standalone);
    if (standalone) {
        for (const KeyEntry& entry : picture.key) {
            canvas.swatch(entry, entry.swatch.x, entry.swatch.y);
        }
        for (const Label& line : picture.keyLabels) {
            canvas.text(line);
        }
    }
    const int height = standalone ? picture.heightWithKey : picture.height;
    const Area& focus = picture.focus;
    Canvas document;
    const std::string label = escaped(name);
    const std::string across = std::to_string(picture.width);
    const std::string down = std::to_string(height);
    document.put({R"(<svg xmlns="http://www.w3.org/2000/svg" class="lists" role="img" width=")",
                  across, R"(" height=")", down, R"(" viewBox="0 0 )", across, " ", down,
                  R"(" font-family=")", kFont, R"(" aria-label=")", label, "\""});
    if (!focus.empty()) {
        document.put({R"( data-focus=")", coordinate(focus.left), " ", coordinate(focus.top), " ",
                      coordinate(focus.right), " ", coordinate(focus.bottom), "\""});
    }
    document.put({"><title>", label, "</title><style>", style(), "</style>"});
    document.element(
        "rect",
        {{"class", "paper"}, {"width", "100%"}, {"height", "100%"}, {"fill", std::string(kPaper)}});
    document.put({canvas.body, "</svg>\n"});
    return document.body;
}

std::string keyHtml(const Picture& picture) {
    std::string html = R"(<ul class="key">)";
    for (const KeyEntry& entry : picture.key) {
        Canvas swatch;
        swatch.swatch(entry, 1, 1);
        html += R"(<li><svg class="lists swatch" width="24" height="15" viewBox="0 0 24 15" )"
                R"(aria-hidden="true">)" +
                swatch.body + "</svg> " + escaped(entry.meaning) + "</li>";
    }
    return html + "</ul>";
}

}  // namespace draw
