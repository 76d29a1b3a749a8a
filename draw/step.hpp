#pragma once

#include <string>

// One step of a program's run, as a learner follows it: what the code calls, and the list drawn
// from the real nodes just after.
namespace draw {

struct Step {
    std::string code;  // the calls the step makes, as the program's code writes them, one a line
    std::string
        description;      // what the picture shows, in words: its name for people who cannot see it
    std::string picture;  // an SVG document
    std::string text;     // the picture in text, one line per list
    std::string output;   // all that the program has written up to the end of this step
};

}  // namespace draw
