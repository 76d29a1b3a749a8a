#include "observe/program_output.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProgramOutput, HoldsEverythingWrittenSoFar) {
    observe::ProgramOutput output;
    EXPECT_EQ(output.text(), "");
    std::fputs("List A: ", output.stream);
    std::fputs("0 12 \n", output.stream);
    EXPECT_EQ(output.text(), "List A: 0 12 \n");
    std::fputs("List B: 0 \n", output.stream);
    EXPECT_EQ(output.text(), "List A: 0 12 \nList B: 0 \n");
}

// What a printing loop that never ends would do: the run ends, instead of the memory filling up.
TEST(ProgramOutputDeathTest, EndsTheRunPastItsLimit) {
    EXPECT_EXIT(
        {
            observe::ProgramOutput output;
            const std::string line(1000, 'x');
            for (;;) {
                std::fputs(line.c_str(), output.stream);
            }
        },
        ::testing::ExitedWithCode(observe::kRunawayStatus), "output passed 1 MiB");
}

}  // namespace
