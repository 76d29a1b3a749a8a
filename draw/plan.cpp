// What the writers of a plan read of it: a coordinate as its paths write it, a label's area.
#include "draw/plan.hpp"

#include <algorithm>

#include "draw/json.hpp"

namespace draw {

using namespace geometry;

std::string coordinate(double value) { return inTenths(value); }

Area Area::joined(const Area& other) const {
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

// Maps a font size to the width of its glyph: 13 and above to 8 pixels, 11 and 12 to 7, anything
// smaller to 6.
int glyphOf(int size) { return size >= 13 ? kValueGlyph : size >= 11 ? kWordGlyph : kSmallGlyph; }

// The label's y is its baseline, so the area reaches three quarters of the font size above it and
// a little below for descenders. At size 11 on baseline 11 it runs from 2.75 to 13.42.
Area areaOf(const Label& label) {
    const double width = textWidth(label.text, glyphOf(label.size));
    const double left = label.centred ? label.at.x - width / 2 : label.at.x;
    return {left, label.at.y - label.size * 0.75, left + width, label.at.y + label.size * 0.22};
}

}  // namespace draw
