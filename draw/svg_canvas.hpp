#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "draw/palette.hpp"
#include "draw/plan.hpp"

// The SVG a plan is written as, element by element, and the parts that write it, each in a file of
// its own: for draw/svg_*.cpp alone.
namespace draw::svg {

// The light scheme, as attributes; the style turns them to the dark scheme or the system's colours.
inline constexpr std::string_view kPaper = light(Hue::Paper);
inline constexpr std::string_view kInk = light(Hue::Ink);
inline constexpr std::string_view kMuted = light(Hue::Muted);
inline constexpr std::string_view kVariable = light(Hue::Variable);
inline constexpr std::string_view kBand = light(Hue::Band);
inline constexpr std::string_view kNow = light(Hue::Now);
inline constexpr std::string_view kChosen = light(Hue::Variable);
inline constexpr std::string_view kStored = light(Hue::Stored);

struct Attribute {
    std::string_view name;
    std::string value;  // left out where empty
};

// The SVG written so far (svg_canvas.cpp).
struct Canvas {
    std::string body;

    void put(std::initializer_list<std::string_view> pieces);
    void element(std::string_view tag, std::initializer_list<Attribute> attributes,
                 std::string_view content = {});
};

std::string escaped(std::string_view text);
std::string joined(std::initializer_list<std::string_view> pieces);
void text(Canvas& canvas, const Label& label);

// The nodes and the answers that are no node (svg_nodes.cpp).
// A mark's box, its border muted where `faint`.
void rect(Canvas& canvas, double x, double y, double w, double h, Mark mark, bool faint = false);
// An outline, around a node's box or as a key's sample: dash-dot for a learner's answer (a
// header's box is dashed), solid for what was stored.
void outline(Canvas& canvas, double left, double top, double width, double height, bool chosen);
// `name`: the node's address, which the page's answers name, or in a picture that stands alone
// its place in the order drawn, which no change of the module's memory moves.
void writeNode(Canvas& canvas, const NodePicture& node, std::size_t name);
void writeTarget(Canvas& canvas, const AnswerTarget& target);

// The arrows, the slashes of null links, the dots links leave from, and the trails under what this
// write set (svg_arrows.cpp).
void trail(Canvas& canvas, const std::string& path);
void writeArrow(Canvas& canvas, const Arrow& arrow);
void writeStroke(Canvas& canvas, const Stroke& stroke);
void writeDot(Canvas& canvas, const Point& dot);
// Under everything: the band of this write's part, and the trails of what it set.
void writeUnderlay(Canvas& canvas, const Picture& picture);

// The key's swatches (svg_key.cpp): what an entry stands for, in a box of 22 by 13 from (x, y).
void swatch(Canvas& canvas, const KeyEntry& entry, double x, double y);

}  // namespace draw::svg
