#pragma once

// The complete standard output of each program, byte for byte.
namespace test {

inline constexpr const char* kWeaveOutput =
    "List A: 0 12 36 89 100 \n"
    "List B: 0 22 43 91 112 120 \n"
    "Merged List C: 0 12 22 36 43 89 91 100 112 120 \n";

inline constexpr const char* kTurnaboutOutput =
    "Original list: 1 2 3 4 \n"
    "Reversed list: 4 3 2 1 \n";

}  // namespace test
