#include "draw/svg_picture.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace draw {

namespace {

// Layout in whole pixels. A glyph of the monospace face is 0.6 em wide: 7.8 px at the values' 13 px
// and 6.6 px at the 11 px of the words; one pixel more each leaves room for a wider face.
constexpr int kValueGlyph = 8;
constexpr int kWordGlyph = 7;
constexpr int kMargin = 12;
constexpr int kBoxHeight = 24;
constexpr int kNextCell = 16;
constexpr int kGap = 28;  // between two boxes, where the link runs
constexpr int kCaptionHeight = 14;
constexpr int kLineHeight = kCaptionHeight + kBoxHeight + 12;
constexpr int kGroupTitle = 22;
constexpr int kGroupPadding = 10;
constexpr int kKeyLine = 20;

// The colours, by role, for a light and for a dark scheme; every rule applies inside these
// pictures only.
constexpr std::string_view kStyle =
    ".lists{--paper:#fff;--ink:#1f2328;--muted:#59636e;--frame:#d1d9e0;--accent:#cf222e;"
    "--skipped:#eff2f5;--new:#dafbe1;--from-a:#ddf4ff;--from-b:#fff8c5;--from-both:#fbefff}"
    "@media (prefers-color-scheme:dark){.lists{--paper:#0d1117;--ink:#f0f6fc;--muted:#9198a1;"
    "--frame:#3d444d;--accent:#ff7b72;--skipped:#262c36;--new:#04260f;--from-a:#0c2d6b;"
    "--from-b:#3b2300;--from-both:#3a1d4f}}"
    ".lists text{font-family:ui-monospace,SFMono-Regular,'DejaVu Sans Mono',Menlo,Consolas,"
    "monospace;font-size:11px;fill:var(--ink)}"
    ".lists .v{font-size:13px}.lists .cap,.lists .null{fill:var(--muted)}"
    ".lists .bg{fill:var(--paper)}.lists .frame{fill:none;stroke:var(--frame)}"
    ".lists .box{fill:var(--paper);stroke:var(--ink)}.lists .dot{fill:var(--ink)}"
    ".lists .skipped,.lists .own,.lists .header{fill:var(--skipped)}"
    ".lists .skipped,.lists .header{stroke-dasharray:4 3}"
    ".lists .new{fill:var(--new)}.lists .from-a{fill:var(--from-a)}"
    ".lists .from-b{fill:var(--from-b)}.lists .from-both{fill:var(--from-both)}"
    ".lists .link{stroke:var(--muted);stroke-width:1.3}.lists .tip{fill:var(--muted)}"
    ".lists .changed{stroke:var(--accent);stroke-width:2.4}.lists .tip.changed{fill:var(--accent)}";

const char* markClass(Mark mark) {
    switch (mark) {
        case Mark::Plain:
            return "box";
        case Mark::Skipped:
            return "box skipped";
        case Mark::New:
            return "box new";
        case Mark::FromA:
            return "box from-a";
        case Mark::FromB:
            return "box from-b";
        case Mark::FromBoth:
            return "box from-both";
        case Mark::Own:
            return "box own";
        case Mark::Header:
            return "box header";
    }
    return "box";
}

int textWidth(std::string_view text, int glyph) {
    // Each UTF-8 sequence is one glyph: count the bytes that start one.
    const auto glyphs = std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    });
    return static_cast<int>(glyphs) * glyph;
}

int valueCellWidth(const std::string& value) {
    return std::max(2, static_cast<int>(value.size())) * kValueGlyph + 10;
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

std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string whole;
    for (const std::string_view piece : pieces) {
        whole += piece;
    }
    return whole;
}

struct Attribute {
    std::string_view name;
    std::string value;
};

// Writes the SVG elements of a picture while laying it out, and keeps the extent it reached.
struct Canvas {
    std::string body;
    int width = 0;

    void reach(int x) { width = std::max(width, x); }

    void put(std::initializer_list<std::string_view> pieces) {
        for (const std::string_view piece : pieces) {
            body += piece;
        }
    }

    // `<tag name="value" ...` with the attributes given; the caller closes it.
    void open(std::string_view tag, std::initializer_list<Attribute> attributes) {
        put({"<", tag});
        for (const Attribute& attribute : attributes) {
            put({" ", attribute.name, "=\"", attribute.value, "\""});
        }
    }

    void empty(std::string_view tag, std::initializer_list<Attribute> attributes) {
        open(tag, attributes);
        put({"/>"});
    }

    void text(int x, int y, std::string_view words, std::string_view cssClass,
              bool centred = false) {
        open("text", {{"x", std::to_string(x)}, {"y", std::to_string(y)}});
        if (!cssClass.empty()) {
            put({" class=\"", cssClass, "\""});
        }
        if (centred) {
            put({R"( text-anchor="middle")"});
        }
        put({">", escaped(words), "</text>"});
    }

    void rect(int x, int y, int w, int h, std::string_view cssClass) {
        empty("rect", {{"x", std::to_string(x)},
                       {"y", std::to_string(y)},
                       {"width", std::to_string(w)},
                       {"height", std::to_string(h)},
                       {"class", std::string(cssClass)}});
        reach(x + w);
    }

    // A box's `next` cell, with the dot its link leaves from.
    void nextCell(int x, int y) {
        rect(x, y, kNextCell, kBoxHeight, "box");
        empty("circle", {{"cx", std::to_string(x + kNextCell / 2)},
                         {"cy", std::to_string(y + kBoxHeight / 2)},
                         {"r", "2.5"},
                         {"class", "dot"}});
    }

    void link(int fromX, int toX, int y, bool changed) {
        const std::string_view kind = changed ? " changed" : "";
        const std::string atY = std::to_string(y);
        empty("path",
              {{"d", joined({"M", std::to_string(fromX), " ", atY, "H", std::to_string(toX - 6)})},
               {"class", joined({"link", kind})}});
        empty("path", {{"d", joined({"M", std::to_string(toX), " ", atY, "l-7 -4v8z"})},
                       {"class", joined({"tip", kind})}});
    }

    // A node: its caption, the cell of its value and the cell of its `next`. Returns where the box
    // begins inside its slot, which is as wide as the wider of box and caption.
    int node(int slotX, int lineY, const DrawnNode& drawn) {
        const int valueWidth = valueCellWidth(drawn.value);
        const int boxWidth = valueWidth + kNextCell;
        const int slotWidth = std::max(boxWidth, textWidth(drawn.look.caption, kWordGlyph));
        const int boxX = slotX + (slotWidth - boxWidth) / 2;
        const int boxY = lineY + kCaptionHeight;
        if (!drawn.look.caption.empty()) {
            text(slotX + slotWidth / 2, lineY + kCaptionHeight - 4, drawn.look.caption, "cap",
                 true);
        }
        rect(boxX, boxY, valueWidth, kBoxHeight, markClass(drawn.look.mark));
        text(boxX + valueWidth / 2, boxY + 17, drawn.value, "v", true);
        nextCell(boxX + valueWidth, boxY);
        reach(slotX + slotWidth);
        return boxX;
    }
};

// Where each box of a line began, and where its null stood, for a node drawn under it.
using SlotPositions = std::vector<int>;

SlotPositions drawLineBody(Canvas& canvas, const Line& line, int x, int y,
                           const SlotPositions& above) {
    if (line.pointer.empty()) {
        const int underX = line.underSlot < above.size() ? above[line.underSlot] : x;
        for (const DrawnNode& drawn : line.nodes) {
            canvas.node(underX, y, drawn);
        }
        return {};
    }
    const int boxY = y + kCaptionHeight;
    const int linkY = boxY + kBoxHeight / 2;
    canvas.text(x, boxY + 17, line.pointer, "v");
    int cellX = x + textWidth(line.pointer, kValueGlyph) + 6;
    canvas.nextCell(cellX, boxY);
    int slotX = cellX + kNextCell + kGap;
    SlotPositions positions;
    for (std::size_t i = 0; i <= line.nodes.size(); ++i) {
        const bool changed = i < line.changedLinks.size() && line.changedLinks[i];
        if (i == line.nodes.size()) {
            canvas.link(cellX + kNextCell / 2, slotX - 2, linkY, changed);
            canvas.text(slotX, boxY + 16, "null", "null");
            canvas.reach(slotX + textWidth("null", kWordGlyph));
            positions.push_back(slotX);
            break;
        }
        const int boxX = canvas.node(slotX, y, line.nodes[i]);
        canvas.link(cellX + kNextCell / 2, boxX, linkY, changed);
        positions.push_back(boxX);
        cellX = boxX + valueCellWidth(line.nodes[i].value);
        slotX =
            std::max(cellX + kNextCell, slotX + textWidth(line.nodes[i].look.caption, kWordGlyph)) +
            kGap;
    }
    return positions;
}

// Each line is a group of its own: "row" for a pointer and its nodes, "loose" for a node on its
// own.
SlotPositions drawLine(Canvas& canvas, const Line& line, int x, int y, const SlotPositions& above) {
    canvas.open("g", {{"class", line.pointer.empty() ? "loose" : "row"}});
    canvas.put({">"});
    SlotPositions positions = drawLineBody(canvas, line, x, y, above);
    canvas.put({"</g>"});
    return positions;
}

}  // namespace

void beginGroup(Picture& picture, std::string title) {
    picture.groups.push_back({std::move(title), picture.lines.size(), picture.lines.size()});
}

void endGroup(Picture& picture) { picture.groups.back().endLine = picture.lines.size(); }

void drawRow(Picture& picture, const std::string& pointer, const Row& row, const LookOf& look,
             const ChangedLink& changed) {
    Line line{pointer, {}, {}, 0};
    const Node* previous = nullptr;
    for (const Node* node : row) {
        line.nodes.push_back({std::to_string(node->data), look(node)});
        line.changedLinks.push_back(changed && changed(previous, node));
        previous = node;
    }
    line.changedLinks.push_back(changed && changed(previous, nullptr));
    picture.lines.push_back(std::move(line));
}

void drawLoose(Picture& picture, std::int32_t value, const NodeLook& look, std::size_t slot) {
    picture.lines.push_back({"", {{std::to_string(value), look}}, {}, slot});
}

void explain(Picture& picture, Mark mark, const std::string& meaning) {
    const bool known = std::any_of(picture.key.begin(), picture.key.end(),
                                   [&](const KeyEntry& entry) { return entry.mark == mark; });
    if (!known) {
        picture.key.push_back({mark, meaning});
    }
}

std::string toSvg(const Picture& picture, const std::string& name) {
    Canvas canvas;
    struct Frame {
        int top;
        int bottom;
    };
    std::vector<Frame> frames;
    int y = kMargin;
    SlotPositions above;
    for (std::size_t i = 0; i < picture.lines.size(); ++i) {
        const auto group =
            std::find_if(picture.groups.begin(), picture.groups.end(),
                         [&](const Group& g) { return g.firstLine <= i && i < g.endLine; });
        const bool framed = group != picture.groups.end();
        if (framed && group->firstLine == i) {
            frames.push_back({y, 0});
            canvas.text(kMargin + kGroupPadding, y + 15, group->title, "");
            canvas.reach(kMargin + kGroupPadding * 2 + textWidth(group->title, kWordGlyph));
            y += kGroupTitle;
        }
        above =
            drawLine(canvas, picture.lines[i], kMargin + (framed ? kGroupPadding : 0), y, above);
        y += kLineHeight;
        if (framed && group->endLine == i + 1) {
            frames.back().bottom = y;
            y += kGroupPadding;
        }
    }

    const bool anyChanged =
        std::any_of(picture.lines.begin(), picture.lines.end(), [](const Line& line) {
            return std::find(line.changedLinks.begin(), line.changedLinks.end(), true) !=
                   line.changedLinks.end();
        });
    const auto keyText = [&](const std::string& meaning) {
        canvas.text(kMargin + 32, y + 14, meaning, "");
        canvas.reach(kMargin + 32 + textWidth(meaning, kWordGlyph));
        y += kKeyLine;
    };
    for (const KeyEntry& entry : picture.key) {
        canvas.rect(kMargin, y + 3, 24, 14, markClass(entry.mark));
        keyText(entry.meaning);
    }
    if (anyChanged) {
        canvas.link(kMargin, kMargin + 24, y + 10, true);
        keyText("a link the step set");
    }
    const int width = canvas.width + kMargin;
    const int height = y + kMargin;

    Canvas document;
    const std::string label = escaped(name);
    const std::string across = std::to_string(width);
    const std::string down = std::to_string(height);
    document.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                          {"class", "lists"},
                          {"role", "img"},
                          {"width", across},
                          {"height", down},
                          {"viewBox", joined({"0 0 ", across, " ", down})},
                          {"aria-label", label}});
    document.put({"><title>", label, "</title><style>", kStyle, "</style>"});
    document.empty("rect", {{"class", "bg"}, {"width", "100%"}, {"height", "100%"}});
    for (const Frame& frame : frames) {
        document.empty("rect", {{"x", std::to_string(kMargin / 2)},
                                {"y", std::to_string(frame.top)},
                                {"width", std::to_string(width - kMargin)},
                                {"height", std::to_string(frame.bottom - frame.top)},
                                {"rx", "6"},
                                {"class", "frame"}});
    }
    document.put({canvas.body, "</svg>\n"});
    return document.body;
}

}  // namespace draw
