#pragma once

// The built programs, as the end-to-end tests see them: where each is and what a complete run
// writes, byte for byte. The paths come from the build.
namespace test {

struct Program {
    const char* name;
    const char* path;
    const char* expectedOutput;
    int nodesMade;
};

inline constexpr Program kPrograms[] = {
    {"weave", WEAVE_PATH,
     "List A: 0 12 36 89 100 \n"
     "List B: 0 22 43 91 112 120 \n"
     "Merged List C: 0 12 22 36 43 89 91 100 112 120 \n",
     21},
    {"turnabout", TURNABOUT_PATH,
     "Original list: 1 2 3 4 \n"
     "Reversed list: 4 3 2 1 \n",
     5},
};

}  // namespace test
