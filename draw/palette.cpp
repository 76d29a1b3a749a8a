/*
 * Writes the palette's page colours as CSS, gathering both schemes in one pass.
 */
#include "draw/palette.hpp"

namespace draw {

std::string pageColours() {
    std::string lights = ":root{";
    std::string darks = "@media (prefers-color-scheme: dark){:root{";
    for (const Colour& colour : kPalette) {
        if (!colour.page.empty()) {
            lights.append("--").append(colour.page).append(":").append(colour.light).append(";");
            darks.append("--").append(colour.page).append(":").append(colour.dark).append(";");
        }
    }
    // Dark must come last, as the later of two :root rules wins; its second brace closes the media
    // query.
    return lights + "}\n" + darks + "}}\n";
}

}  // namespace draw
