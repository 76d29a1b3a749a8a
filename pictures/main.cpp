// Draws the pictures of docs/how-it-works.md from the real nodes, while it performs a program's
// steps on the program's own values: writes the lines the program writes to standard output, and
// the steps that the documentation shows as SVG files into FOLDER.
//
//   draw_lists weave|turnabout FOLDER

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draw/turnabout_steps.hpp"
#include "draw/weave_steps.hpp"
#include "turnabout/values.hpp"
#include "weave/values.hpp"

namespace {

// Which steps the documentation shows, by their place in the run, and the file each goes to.
using Shown = std::vector<std::pair<std::size_t, std::string>>;

}  // namespace

int main(int argc, char** argv) {
    const std::string_view program = argc == 3 ? argv[1] : "";
    if (program != "weave" && program != "turnabout") {
        std::fputs("usage: draw_lists weave|turnabout FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[2];
    std::vector<draw::Step> steps;
    Shown shown;
    if (program == "weave") {
        steps = draw::weaveSteps(weave::kListAValues, weave::kListBValues);
        // The second insertion into list A, whose walk passes a node; the lists going into the
        // merge; the merged list.
        const std::size_t inputs = weave::kListAValues.size() + weave::kListBValues.size();
        shown = {{1, "weave-insert"}, {inputs, "weave-lists"}, {inputs + 1, "weave-merged"}};
    } else {
        steps = draw::turnaboutSteps(turnabout::kListValues);
        shown = {{1, "turnabout-reverse"}};
    }
    std::fputs(steps.back().output.c_str(), stdout);
    if (std::fflush(stdout) != 0) {
        std::perror("draw_lists: standard output");
        return 1;
    }
    for (const auto& [index, name] : shown) {
        std::filesystem::path path = folder;
        path /= name + ".svg";
        std::ofstream file(path);
        file << steps.at(index).picture;
        if (!file.flush()) {
            std::fprintf(stderr, "draw_lists: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
