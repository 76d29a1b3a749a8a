/*
 * Gives each mark the hue that fills its node, and writes the palette's named colours as the
 * page's CSS custom properties.
 */
#include "draw/palette.hpp"

namespace draw {

// Header and Own share a fill, as do Plain and Freed; the captions tell them apart.
Hue fillOf(Mark mark) {
    switch (mark) {
        case Mark::Header:
        case Mark::Own:
            return Hue::HeaderFill;
        case Mark::New:
            return Hue::NewFill;
        case Mark::FromA:
            return Hue::FromAFill;
        case Mark::FromB:
            return Hue::FromBFill;
        case Mark::Skipped:
            return Hue::SkippedFill;
        case Mark::Passed:
            return Hue::Current;
        case Mark::Lost:
            return Hue::LostFill;
        case Mark::Plain:
        case Mark::Freed:
            return Hue::Paper;
    }
    return Hue::Paper;
}

std::string pageColours() {
    std::string lights = ":root{";
    std::string darks = "@media (prefers-color-scheme: dark){:root{";
    for (const Colour& colour : kPalette) {
        if (!colour.page.empty()) {
            lights.append("--").append(colour.page).append(":").append(colour.light).append(";");
            darks.append("--").append(colour.page).append(":").append(colour.dark).append(";");
        }
    }
    // The dark text opened two blocks, the media query and its :root, so it closes with two
    // braces.
    return lights + "}\n" + darks + "}}\n";
}

}  // namespace draw
