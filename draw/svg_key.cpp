// The key's swatches, each what its entry stands for, and the key as HTML for the page.
#include <cctype>
#include <string>
#include <string_view>

#include "draw/svg_canvas.hpp"
#include "draw/svg_picture.hpp"

namespace draw {

namespace svg {

namespace {

// A mark's letter in its swatch ("A" for "from A"), which only the system's colours show: there
// every fill is one colour, and the letter tells the swatches apart.
void markLetter(Canvas& canvas, Mark mark, double x, double y) {
    const std::string_view caption = captionOf(mark);
    if (caption.empty()) {
        return;
    }
    // "from B" gives its last character, B; any other caption gives its first. Both are single
    // bytes, so that character has to be ASCII.
    const char letter = caption.starts_with("from ") ? caption.back() : caption.front();
    // Hidden by an attribute, which any style rule outranks: the rule for the class "fc" under
    // forced colours shows the letter again. The cast to unsigned char is needed because toupper
    // is undefined for negative values.
    canvas.element(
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

}  // namespace

void swatch(Canvas& canvas, const KeyEntry& entry, double x, double y) {
    using Kind = KeyEntry::Kind;
    // A short arrow to the right at mid-height. From (1, 1) the shaft runs along y = 8 from x = 1
    // to 17, and the head goes on from there to its point at x = 23, the box's right edge.
    const auto line = [&](SetBy setBy) {
        const std::string path =
            joined({"M", coordinate(x), " ", coordinate(y + 7), "H", coordinate(x + 16)});
        // The trail has to be written before its arrow to lie under it; writeUnderlay sees only
        // the picture's own arrows, not the key's.
        if (setBy == SetBy::ThisWrite) {
            trail(canvas, path);
        }
        writeArrow(canvas, {path,
                            {Point{x + 22, y + 7}, Point{x + 16, y + 3.8}, Point{x + 16, y + 10.2}},
                            {x + 22, y + 7},
                            {1, 0},
                            Role::Link,
                            setBy});
    };
    switch (entry.kind) {
        case Kind::Mark:
            // A freed mark gets the muted border here, as a released node does in writeNode.
            rect(canvas, x, y, 22, 13, entry.mark, entry.mark == Mark::Freed);
            markLetter(canvas, entry.mark, x + 11, y + 10);
            break;
        case Kind::Unknown:
            rect(canvas, x, y, 22, 13, Mark::Plain);
            text(canvas, {"?", {x + 11, y + 10}, 10, TextRole::Unknown, true, true});
            break;
        case Kind::ThisWrite:
            line(SetBy::ThisWrite);
            break;
        case Kind::EarlierWrite:
            line(SetBy::EarlierWrite);
            break;
        case Kind::Variable:
            // Points upwards, y growing downwards: the shaft rises from the box's bottom at y + 13
            // to y + 6, and the head fills the rest up to y.
            writeArrow(
                canvas,
                {joined({"M", coordinate(x + 11), " ", coordinate(y + 13), "V", coordinate(y + 6)}),
                 {Point{x + 11, y}, Point{x + 7.8, y + 6}, Point{x + 14.2, y + 6}},
                 {x + 11, y},
                 {0, -1},
                 Role::Variable,
                 SetBy::None});
            break;
        case Kind::HeadNames:
            text(canvas, {"←", {x + 11, y + 10}, 11, TextRole::HeadNames, true});
            break;
        case Kind::Chosen:
        case Kind::Stored:
            // Both kinds share this call; the flag alone picks the dash-dot outline or the solid
            // one.
            outline(canvas, x + 1, y, 20, 12, entry.kind == Kind::Chosen);
            break;
    }
}

}  // namespace svg

// An empty key still gives a list, with no entries.
std::string keyHtml(const Picture& picture) {
    std::string html = R"(<ul class="key">)";
    for (const KeyEntry& entry : picture.key) {
        svg::Canvas swatch;
        // The swatch is 22 by 13 and the small SVG 24 by 15, so starting at (1, 1) leaves one unit
        // on each side for strokes, which spread beyond the edges they follow.
        svg::swatch(swatch, entry, 1, 1);
        // Each swatch is hidden from screen readers, since the meaning stands beside it in words.
        html += R"(<li><svg class="lists swatch" width="24" height="15" viewBox="0 0 24 15" )"
                R"(aria-hidden="true">)" +
                swatch.body + "</svg> " + svg::escaped(entry.meaning) + "</li>";
    }
    return html + "</ul>";
}

}  // namespace draw
