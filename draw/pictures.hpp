#pragma once

#include <string>
#include <vector>

// Each program's run performed step by step through its own list library, as its main performs
// it: the lines the program writes go to standard output, and each picture is drawn from the real
// nodes at the moment it shows.
namespace draw {

struct NamedPicture {
    std::string name;  // the file's name, without its extension
    std::string dot;
};

std::vector<NamedPicture> drawWeave();
std::vector<NamedPicture> drawTurnabout();

}  // namespace draw
