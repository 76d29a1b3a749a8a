// Draws what weave or turnabout does, from the real nodes: performs the program's steps through
// its list library, writes the lines the program writes to standard output, and writes each
// picture as a Graphviz DOT file into FOLDER (render it with `dot -Tsvg`).
//
//   draw_lists weave|turnabout FOLDER

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "draw/pictures.hpp"

int main(int argc, char** argv) {
    const std::string_view program = argc == 3 ? argv[1] : "";
    if (program != "weave" && program != "turnabout") {
        std::fputs("usage: draw_lists weave|turnabout FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[2];
    const auto pictures = program == "weave" ? draw::drawWeave() : draw::drawTurnabout();
    if (std::fflush(stdout) != 0) {
        std::perror("draw_lists: standard output");
        return 1;
    }
    for (const draw::NamedPicture& picture : pictures) {
        const std::string path = folder + "/" + picture.name + ".dot";
        std::ofstream file(path);
        file << picture.dot;
        if (!file.flush()) {
            std::fprintf(stderr, "draw_lists: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
