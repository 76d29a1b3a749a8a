#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Every colour of the pictures and of the page around them, by what it is for, in the light scheme
// and in the dark: the one place they are written. The pictures carry them as attributes and in
// their style; the page takes its own as custom properties (pageColours()).
namespace draw {

enum class Hue : std::uint8_t {
    Paper,
    Ink,
    Muted,
    Line,     // the page's borders
    Panel,    // the page's boxes
    Accent,   // the page's focus and links
    Error,    // the page's refusals
    Current,  // the line of the write in the source, and a node the walk passed
    Set,      // a link or a root set in the step
    Variable,
    Band,    // under what this write set
    Now,     // this write's link, and the band's edge
    Stored,  // what the write stored, beside a wrong answer
    HeaderFill,
    NewFill,
    FromAFill,
    FromBFill,
    SkippedFill,
    LostFill,
};

struct Colour {
    Hue hue;
    std::string_view light;
    std::string_view dark;
    std::string_view page;  // its custom property's name on the page, or empty
};

// In the order of Hue.
inline constexpr std::array kPalette{
    Colour{Hue::Paper, "#ffffff", "#0d1117", "paper"},
    Colour{Hue::Ink, "#1f2328", "#f0f6fc", "ink"},
    Colour{Hue::Muted, "#59636e", "#9198a1", "muted"},
    Colour{Hue::Line, "#d1d9e0", "#3d444d", "line"},
    Colour{Hue::Panel, "#f6f8fa", "#151b23", "panel"},
    Colour{Hue::Accent, "#0969da", "#4493f8", "accent"},
    Colour{Hue::Error, "#d1242f", "#ff7b72", "error"},
    Colour{Hue::Current, "#fff8c5", "#3b2e00", "current"},
    Colour{Hue::Set, "#cf222e", "#ff7b72", ""},
    Colour{Hue::Variable, "#8250df", "#d2a8ff", ""},
    Colour{Hue::Band, "#ffdf5d", "#766000", ""},
    Colour{Hue::Now, "#9a6700", "#e3b341", ""},
    Colour{Hue::Stored, "#1a7f37", "#3fb950", ""},
    Colour{Hue::HeaderFill, "#eaeef2", "#262c36", ""},
    Colour{Hue::NewFill, "#dafbe1", "#04260f", ""},
    Colour{Hue::FromAFill, "#ddf4ff", "#0c2d6b", ""},
    Colour{Hue::FromBFill, "#ffe8cc", "#4a2a00", ""},
    Colour{Hue::SkippedFill, "#f6f8fa", "#161b22", ""},
    Colour{Hue::LostFill, "#ffebe9", "#490202", ""},
};

constexpr bool inHueOrder() {
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        if (static_cast<std::size_t>(kPalette.at(i).hue) != i) {
            return false;
        }
    }
    return true;
}
static_assert(inHueOrder(), "the palette lists its colours in the order of Hue");

constexpr std::string_view light(Hue hue) {
    return kPalette.at(static_cast<std::size_t>(hue)).light;
}
constexpr std::string_view dark(Hue hue) { return kPalette.at(static_cast<std::size_t>(hue)).dark; }

// The page's colours as CSS custom properties, light and dark: "--paper", "--ink", "--muted",
// "--line", "--panel", "--accent", "--error", "--current".
std::string pageColours();

}  // namespace draw
