#include "draw/svg_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace draw {

using observe::Moment;
using observe::NodeState;
using observe::Root;
using observe::SiteTable;
using observe::Step;

namespace {

using namespace geometry;

// Each colour by its role: the light scheme as attributes, and the same roles in the style below.
constexpr std::string_view kPaper = "#ffffff";
constexpr std::string_view kInk = "#1f2328";
constexpr std::string_view kMuted = "#59636e";
constexpr std::string_view kAccent = "#cf222e";
constexpr std::string_view kVariable = "#8250df";
constexpr std::string_view kFont =
    "ui-monospace, SFMono-Regular, 'DejaVu Sans Mono', Menlo, Consolas, monospace";

constexpr std::string_view kStyle =
    "@media (prefers-color-scheme:dark){"
    ".lists .paper{fill:#0d1117}.lists .ink{fill:#f0f6fc}.lists .muted{fill:#9198a1}"
    ".lists .box{stroke:#f0f6fc}.lists .line{stroke:#9198a1}.lists .tip{fill:#9198a1}"
    ".lists .set{stroke:#ff7b72}.lists .tip.set{fill:#ff7b72;stroke:none}"
    ".lists .var{fill:#d2a8ff}.lists .var.line{stroke:#d2a8ff;fill:none}"
    ".lists .tip.var{fill:#d2a8ff;stroke:none}"
    ".lists .m0,.lists .m8{fill:#0d1117}.lists .m1,.lists .m3{fill:#262c36}.lists .m2{fill:#04260f}"
    ".lists .m4{fill:#0c2d6b}.lists .m5{fill:#4a2a00}.lists .m6{fill:#161b22}.lists "
    ".m7{fill:#3b2e00}}"
    "@media (forced-colors:active){"
    ".lists .paper,.lists .box{fill:Canvas}.lists .ink,.lists .muted,.lists .tip{fill:CanvasText}"
    ".lists .box,.lists .line{stroke:CanvasText}.lists .set{stroke:Highlight}"
    ".lists .tip.set{fill:Highlight}.lists .var{fill:LinkText}.lists .var.line{stroke:LinkText}"
    ".lists .tip.var{fill:LinkText}}";

// A mark's fill in the light scheme, and whether its border is dashed or dotted.
std::string_view fillOf(Mark mark) {
    switch (mark) {
        case Mark::Header:
        case Mark::Own:
            return "#eaeef2";
        case Mark::New:
            return "#dafbe1";
        case Mark::FromA:
            return "#ddf4ff";
        case Mark::FromB:
            return "#ffe8cc";
        case Mark::Skipped:
            return "#f6f8fa";
        case Mark::Passed:
            return "#fff8c5";
        case Mark::Plain:
        case Mark::Freed:
            return kPaper;
    }
    return kPaper;
}

std::string_view dashesOf(Mark mark) {
    switch (mark) {
        case Mark::Header:
        case Mark::Skipped:
            return "4 3";
        case Mark::Freed:
            return "1.5 2";
        default:
            return "";
    }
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

// A coordinate to a tenth of a pixel, without a fraction where it has none.
std::string number(double value) {
    const long tenths = std::lround(value * 10);
    if (tenths % 10 == 0) {
        return std::to_string(tenths / 10);
    }
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f", static_cast<double>(tenths) / 10);
    return text.data();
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

// A path's data, command by command: Path().to('M', {x, y}).to('H', {x}).data.
struct Path {
    std::string data;

    Path& to(char command, std::initializer_list<double> numbers) {
        data += command;
        bool first = true;
        for (const double value : numbers) {
            if (!first) {
                data += ' ';
            }
            data += number(value);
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
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::string longer = line.empty() ? std::string(word) : joined({line, " ", word});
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

    void text(double x, double y, std::string_view words, int size, std::string_view role,
              std::string_view colour, bool centred = false) {
        element("text",
                {{"x", number(x)},
                 {"y", number(y)},
                 {"font-size", std::to_string(size)},
                 {"class", std::string(role)},
                 {"fill", std::string(colour)},
                 {"text-anchor", centred ? "middle" : ""}},
                escaped(words));
    }

    void rect(int x, int y, int w, int h, Mark mark, bool faint = false) {
        element("rect", {{"x", std::to_string(x)},
                         {"y", std::to_string(y)},
                         {"width", std::to_string(w)},
                         {"height", std::to_string(h)},
                         {"class", joined({"box m", std::to_string(static_cast<int>(mark))})},
                         {"fill", std::string(fillOf(mark))},
                         {"stroke", std::string(faint ? kMuted : kInk)},
                         {"stroke-dasharray", std::string(dashesOf(mark))}});
    }

    // A path, and a tip at its end pointing along (dx, dy).
    void arrow(const Path& path, double endX, double endY, double dx, double dy,
               std::string_view role, std::string_view colour, double width) {
        element("path", {{"d", path.data},
                         {"class", joined({"line ", role})},
                         {"fill", "none"},
                         {"stroke", std::string(colour)},
                         {"stroke-width", number(width)}});
        const double length = std::hypot(dx, dy);
        const double ux = dx / length;
        const double uy = dy / length;
        const double baseX = endX - ux * 6;
        const double baseY = endY - uy * 6;
        element("path", {{"d", Path()
                                   .to('M', {endX, endY})
                                   .to('L', {baseX - uy * 3.5, baseY + ux * 3.5})
                                   .to('L', {baseX + uy * 3.5, baseY - ux * 3.5})
                                   .to('Z', {})
                                   .data},
                         {"class", joined({"tip ", role})},
                         {"fill", std::string(colour)}});
    }
};

std::string_view linkRole(bool set) { return set ? "set" : ""; }
std::string_view linkColour(bool set) { return set ? kAccent : kMuted; }
double linkWidth(bool set) { return set ? 2.2 : 1.3; }

// Where things of a lane stand, top to bottom.
struct LaneRows {
    int rootBaseline;
    int captionBaseline;
    int boxTop;
    int boxBottom;
    int namesTop;
};

LaneRows rowsOf(const Lane& lane) {
    const int boxTop = lane.top + kRootLine + (lane.arcsAbove ? kArcZone : 0) + kCaptionLine;
    const int boxBottom = boxTop + kBoxHeight;
    return {lane.top + 11, boxTop - 3, boxTop, boxBottom,
            boxBottom + (lane.arcsBelow ? kArcZone : 0) + kArrowRoom};
}

void drawLink(Canvas& canvas, const Layout& layout, const Moment& moment, const Target& at,
              const Box& from, const NodeState& node, const Target& to) {
    const std::size_t laneIndex = at.lane;
    const std::size_t fromColumn = at.column;
    const Lane& lane = layout.lanes[laneIndex];
    const LaneRows rows = rowsOf(lane);
    const Column& target = layout.lanes[to.lane].columns[to.column];
    const Box end = boxOf(target, moment.nodes.at(target.node));
    const std::string_view role = linkRole(node.nextSetInStep);
    const std::string_view colour = linkColour(node.nextSetInStep);
    const double width = linkWidth(node.nextSetInStep);
    const double middle = rows.boxTop + kBoxHeight / 2.0;
    if (to.lane != laneIndex) {
        const LaneRows other = rowsOf(layout.lanes[to.lane]);
        const double endY = other.boxTop + kBoxHeight / 2.0;
        canvas.arrow(Path().to('M', {from.nextCentre, middle}).to('L', {double(end.left), endY}),
                     end.left, endY, end.left - from.nextCentre, endY - middle, role, colour,
                     width);
    } else if (to.column == fromColumn + 1) {
        canvas.arrow(Path().to('M', {from.nextCentre, middle}).to('H', {double(end.left)}),
                     end.left, middle, 1, 0, role, colour, width);
    } else if (to.column > fromColumn) {
        const double endX = end.left + 7;
        const double top = rows.boxTop - kArcZone - 2;
        canvas.arrow(Path()
                         .to('M', {from.nextCentre, double(rows.boxTop)})
                         .to('C', {from.nextCentre, top, endX, top, endX, double(rows.boxTop)}),
                     endX, rows.boxTop, 0, 1, role, colour, width);
    } else {
        const double endX = end.valueCentre;
        const double bottom = rows.boxBottom + kArcZone + 2;
        canvas.arrow(
            Path()
                .to('M', {from.nextCentre, double(rows.boxBottom)})
                .to('C', {from.nextCentre, bottom, endX, bottom, endX, double(rows.boxBottom)}),
            endX, rows.boxBottom, 0, -1, role, colour, width);
    }
}

void drawNode(Canvas& canvas, const Layout& layout, const Step& step, const Moment& moment,
              const Target& at) {
    const std::size_t laneIndex = at.lane;
    const Column& column = layout.lanes[at.lane].columns[at.column];
    const auto found = moment.nodes.find(column.node);
    if (found == moment.nodes.end()) {
        return;  // not made yet
    }
    const NodeState& node = found->second;
    const LaneRows rows = rowsOf(layout.lanes[laneIndex]);
    const Mark mark = markOf(step, moment, column.node);
    const Box drawn = boxOf(column, node);
    const std::string_view caption = captionOf(mark);
    if (!caption.empty()) {
        canvas.text(column.x + column.width / 2.0, rows.captionBaseline, caption, 10,
                    "muted caption", kMuted, true);
    }
    canvas.rect(drawn.left, rows.boxTop, drawn.valueWidth, kBoxHeight, mark, node.released);
    canvas.rect(drawn.left + drawn.valueWidth, rows.boxTop, kNextCell, kBoxHeight,
                node.released ? Mark::Freed : Mark::Plain, node.released);
    canvas.text(drawn.valueCentre, rows.boxTop + 16, valueText(node), 13,
                node.released ? "muted value" : "ink value", node.released ? kMuted : kInk, true);
    if (node.released) {
        return;  // its memory is gone, and with it its link
    }
    const double middle = rows.boxTop + kBoxHeight / 2.0;
    if (!node.nextKnown) {
        canvas.text(drawn.nextCentre, rows.boxTop + 15, "?", 10, "muted", kMuted, true);
        return;
    }
    if (node.next == 0) {
        const int left = drawn.left + drawn.valueWidth;
        canvas.element("path", {{"d", Path()
                                          .to('M', {left + 3.0, rows.boxBottom - 3.0})
                                          .to('L', {left + kNextCell - 3.0, rows.boxTop + 3.0})
                                          .data},
                                {"class", "box"},
                                {"stroke", std::string(node.nextSetInStep ? kAccent : kInk)},
                                {"stroke-width", node.nextSetInStep ? "2" : "1.3"}});
        return;
    }
    canvas.element("circle", {{"cx", number(drawn.nextCentre)},
                              {"cy", number(middle)},
                              {"r", "2.5"},
                              {"class", "ink"},
                              {"fill", std::string(kInk)}});
    if (const std::optional<Target> to = placeOf(layout, node.next)) {
        if (moment.nodes.contains(node.next)) {
            drawLink(canvas, layout, moment, at, drawn, node, *to);
        }
    }
}

void drawRoot(Canvas& canvas, const Layout& layout, const Moment& moment, std::size_t laneIndex,
              const std::vector<std::string>& heads) {
    const Lane& lane = layout.lanes[laneIndex];
    const LaneRows rows = rowsOf(lane);
    const Root& root = moment.roots[laneIndex];
    canvas.text(kMargin, rows.rootBaseline, root.name, 11, "ink root", kInk);
    // A text's first space would be lost: each word after the name begins a glyph further on.
    int x = kMargin + textWidth(root.name, kWordGlyph) + kWordGlyph;
    if (!heads.empty()) {
        std::string names = "←";
        for (std::size_t i = 0; i < heads.size(); ++i) {
            names += (i == 0 ? " " : ", ") + heads[i];
        }
        canvas.text(x, rows.rootBaseline, names, 11, "var", kVariable);
        x += textWidth(names, kWordGlyph) + kWordGlyph;
    }
    const std::optional<Target> to = placeOf(layout, root.value);
    if (root.value == 0 || !to || to->lane != laneIndex) {
        canvas.text(x, rows.rootBaseline, "→ null", 11, root.setInStep ? "ink" : "muted",
                    root.setInStep ? kAccent : kMuted);
        return;
    }
    // Down from its name, left of the lane, and into the first box; over the lane to another.
    const Column& column = lane.columns[to->column];
    const Box end = boxOf(column, moment.nodes.at(column.node));
    const double fromX = kMargin + 3;
    const double fromY = rows.rootBaseline + 3;
    if (to->column == 0) {
        const double middle = rows.boxTop + kBoxHeight / 2.0;
        canvas.arrow(Path().to('M', {fromX, fromY}).to('V', {middle}).to('H', {double(end.left)}),
                     end.left, middle, 1, 0, linkRole(root.setInStep), linkColour(root.setInStep),
                     linkWidth(root.setInStep));
    } else {
        const double over = rows.boxTop - kCaptionLine;
        canvas.arrow(Path()
                         .to('M', {fromX, fromY})
                         .to('V', {over})
                         .to('H', {end.valueCentre})
                         .to('V', {double(rows.boxTop)}),
                     end.valueCentre, rows.boxTop, 0, 1, linkRole(root.setInStep),
                     linkColour(root.setInStep), linkWidth(root.setInStep));
    }
}

void drawVariables(Canvas& canvas, const Layout& layout, const Moment& moment,
                   const std::vector<Placed>& placed) {
    for (const Stack& stack : stacksOf(layout, moment, placed)) {
        const LaneRows rows = rowsOf(layout.lanes[stack.target.lane]);
        double top = rows.boxBottom;
        if (stack.target.null) {
            canvas.text(stack.x, rows.boxTop + 15, "null", 10, "muted", kMuted, true);
            top = rows.boxTop + 19;
        }
        const int firstBaseline = rows.namesTop + kVariableLine * stack.firstLine + 8;
        for (std::size_t line = 0; line < stack.names.size(); ++line) {
            canvas.text(stack.x, firstBaseline + kVariableLine * static_cast<int>(line),
                        stack.names[line], 10, "var name", kVariable, true);
        }
        canvas.arrow(Path().to('M', {stack.x, firstBaseline - 9.0}).to('V', {top + 1}), stack.x,
                     top + 1, 0, -1, "var", kVariable, 1.2);
    }
}

}  // namespace

std::string_view pictureStyle() { return kStyle; }

std::string toSvg(const Layout& layout, const Step& step, const Moment& moment,
                  const SiteTable* table, const std::string& name) {
    Canvas canvas;
    const std::vector<std::vector<std::string>> heads =
        table == nullptr ? std::vector<std::vector<std::string>>(moment.roots.size())
                         : headsOf(moment, *table);
    for (std::size_t lane = 0; lane < layout.lanes.size() && lane < moment.roots.size(); ++lane) {
        drawRoot(canvas, layout, moment, lane, heads[lane]);
        for (std::size_t column = 0; column < layout.lanes[lane].columns.size(); ++column) {
            drawNode(canvas, layout, step, moment, {lane, column, false});
        }
    }
    if (table != nullptr) {
        drawVariables(canvas, layout, moment, placeVariables(layout, step, moment, *table));
    }

    int y = layout.height;
    const std::vector<std::string> footer =
        table == nullptr ? std::vector<std::string>{} : footerOf(moment, *table);
    for (const std::string& line : footer) {
        canvas.text(kMargin, y + 11, line, 11, "ink", kInk);
        y += kTextLine;
    }
    y += (layout.footerLines - static_cast<int>(footer.size())) * kTextLine;
    // The key: what each mark, colour and arrow of this step's pictures means.
    const int keyText = layout.width - kMargin * 2 - 28;
    const auto keyLine = [&](std::string_view meaning) {
        for (const std::string& line : wrapped(meaning, keyText, kWordGlyph)) {
            canvas.text(kMargin + 28, y + 11, line, 11, "ink", kInk);
            y += kTextLine;
        }
    };
    if (!layout.marks.empty() || layout.linksSet || layout.variables) {
        y += 4;
    }
    for (const Mark mark : layout.marks) {
        canvas.rect(kMargin, y + 1, 22, 13, mark, mark == Mark::Freed);
        keyLine(meaningOf(mark));
    }
    if (layout.linksSet) {
        canvas.arrow(Path().to('M', {double(kMargin), y + 8.0}).to('H', {kMargin + 22.0}),
                     kMargin + 22, y + 8, 1, 0, "set", kAccent, 2.2);
        keyLine("a link set in this step");
    }
    if (layout.variables) {
        canvas.arrow(Path().to('M', {kMargin + 11.0, y + 13.0}).to('V', {y + 2.0}), kMargin + 11,
                     y + 2, 0, -1, "var", kVariable, 1.2);
        keyLine("a variable of the list code, under the node it points at");
    }
    const int height = y + kMargin;

    Canvas document;
    const std::string label = escaped(name);
    const std::string across = std::to_string(layout.width);
    const std::string down = std::to_string(height);
    document.put({R"(<svg xmlns="http://www.w3.org/2000/svg" class="lists" role="img" width=")",
                  across, R"(" height=")", down, R"(" viewBox="0 0 )", across, " ", down,
                  R"(" font-family=")", kFont, R"(" aria-label=")", label, R"("><title>)", label,
                  "</title><style>", kStyle, "</style>"});
    document.element(
        "rect",
        {{"class", "paper"}, {"width", "100%"}, {"height", "100%"}, {"fill", std::string(kPaper)}});
    document.put({canvas.body, "</svg>\n"});
    return document.body;
}

}  // namespace draw
