// The style every picture carries: the dark scheme, and the system's colours where forced.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "draw/palette.hpp"
#include "draw/svg_picture.hpp"

namespace draw {

namespace {

// The marks' fills in the dark scheme, by the class of each mark ("m2"), marks of one fill sharing
// a rule.
std::string darkFills() {
    // Each pass takes the first mark without a rule and gathers all marks of the same dark fill.
    // If marks 0 and 2 share a fill and mark 1 has another, the rules are ".lists .m0,.lists
    // .m2{…}" and then ".lists .m1{…}".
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
                // The position in kMarks serves as the class number, while rect writes the
                // enumerator's value, so the table must stay in the order of the Mark values.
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
    // This block stays open through the loop and darkFills, and is closed by the first "}" of the
    // text appended after them.
    std::string css = "@media (prefers-color-scheme:dark){";
    // Order counts: among rules of equal weight the later wins, so ".set" has to follow ".line" to
    // colour a set link. The rules for heads and words say "stroke:none" because ".set" would
    // otherwise outline them, and ".var.line" says "fill:none" because ".var" would fill the
    // shaft's path.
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
        // Each rule needs exactly one "@", as only the first is replaced: ".lists .ink{fill:@}" is
        // cut into ".lists .ink{fill:" and "}" with the colour between.
        const std::size_t at = rule.find('@');
        css.append(rule.substr(0, at)).append(dark(hue)).append(rule.substr(at + 1));
    }
    css += darkFills();
    // The forced colours come last so that they win where both blocks apply: ".lists .box" and a
    // mark's ".lists .m0" weigh the same, and only the later position lets Canvas replace the dark
    // fill.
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

}  // namespace

std::string_view pictureStyle() {
    // Made once.
    static const std::string made = styleOf();
    // The static string lives until the program ends, so the returned view stays valid for
    // callers.
    return made;
}

}  // namespace draw
