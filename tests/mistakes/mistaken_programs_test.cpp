#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/case_name.hpp"
#include "tests/programs.hpp"
#include "tests/run_program.hpp"

// The programs built with the choice of code, in every build and on every architecture: their own
// code unless LISTDEMO_MISTAKE names a mistake, which then runs in place of the list code's
// function. tests/mistakes/native.test.mjs says what each mistake does under the sanitizers and
// memcheck; this checks that the choice is made, and refused, as choose_from_environment.cpp says.
namespace {

const test::Program& program(const char* name) {
    for (const test::Program& each : test::kPrograms) {
        if (std::string(each.name) == name) {
            return each;
        }
    }
    throw std::invalid_argument(name);
}

struct Choice {
    const char* name;
    const char* path;
    std::vector<std::string> environment;
    std::string expectedOutput;
    // 0 for the program's own code, 2 for a refusal; -1 where a mistake's end depends on the build
    // (a fault, a leak that only LeakSanitizer ends in failure) and only the output is compared
    int exitCode;
    std::string expectedError;  // compared where exitCode is not -1
};

const std::vector<Choice>& choices() {
    static const std::vector<Choice> all{
        {"WeaveOwnCode", WEAVE_MISTAKEN_PATH, {}, program("weave").expectedOutput, 0, ""},
        {"WeaveOwnCodeByAnEmptyId",
         WEAVE_MISTAKEN_PATH,
         {"LISTDEMO_MISTAKE="},
         program("weave").expectedOutput,
         0,
         ""},
        {"TurnaboutOwnCode",
         TURNABOUT_MISTAKEN_PATH,
         {},
         program("turnabout").expectedOutput,
         0,
         ""},
        {"TurnaboutOwnCodeByAnEmptyId",
         TURNABOUT_MISTAKEN_PATH,
         {"LISTDEMO_MISTAKE="},
         program("turnabout").expectedOutput,
         0,
         ""},
        // Its first insertion reads through null, before anything is printed.
        {"WeaveInsertWalksOffEnd",
         WEAVE_MISTAKEN_PATH,
         {"LISTDEMO_MISTAKE=insert-walks-off-end"},
         "",
         -1,
         ""},
        {"TurnaboutBuildForgetsToAdvance",
         TURNABOUT_MISTAKEN_PATH,
         {"LISTDEMO_MISTAKE=build-forgets-to-advance"},
         "Original list: 4 \nReversed list: 4 \n",
         -1,
         ""},
        {"TurnaboutReverseStopsOneEarly",
         TURNABOUT_MISTAKEN_PATH,
         {"LISTDEMO_MISTAKE=reverse-stops-one-early"},
         "Original list: 1 2 3 4 \nReversed list: 3 2 1 \n",
         -1,
         ""},
        {"WeaveRefusesAnUnknownId",
         WEAVE_MISTAKEN_PATH,
         {"LISTDEMO_MISTAKE=no-such-mistake"},
         "",
         2,
         "weave_mistaken: LISTDEMO_MISTAKE names no mistake and no order that compiles: "
         "no-such-mistake\n"},
        {"TurnaboutRunsALearnersOrder",
         TURNABOUT_MISTAKEN_PATH,
         {"LISTDEMO_MISTAKE=reverseList:2.1.3.4"},
         "Original list: 1 2 3 4 \nReversed list: 1 \n",
         -1,
         ""},
        {"TurnaboutRefusesAnOrderThatDoesNotCompile",
         TURNABOUT_MISTAKEN_PATH,
         {"LISTDEMO_MISTAKE=reverseList:2.3.4"},
         "",
         2,
         "turnabout_mistaken: LISTDEMO_MISTAKE names no mistake and no order that compiles: "
         "reverseList:2.3.4\n"},
        {"TurnaboutRefusesAMistakeOfWeave",
         TURNABOUT_MISTAKEN_PATH,
         {"LISTDEMO_MISTAKE=insert-walks-off-end"},
         "",
         2,
         "turnabout_mistaken: LISTDEMO_MISTAKE names a code of the other program: "
         "insert-walks-off-end\n"},
        {"WeaveRefusesAMistakeOfTurnabout",
         WEAVE_MISTAKEN_PATH,
         {"LISTDEMO_MISTAKE=free-only-header"},
         "",
         2,
         "weave_mistaken: LISTDEMO_MISTAKE names a code of the other program: "
         "free-only-header\n"},
    };
    return all;
}

class MistakenProgram : public ::testing::TestWithParam<Choice> {};

TEST_P(MistakenProgram, RunsTheCodeItsEnvironmentChooses) {
    const Choice& choice = GetParam();
    const test::RunResult run =
        test::runProgram(choice.path, {}, test::StandardOutput::Pipe, choice.environment);
    EXPECT_EQ(run.out, choice.expectedOutput);
    if (choice.exitCode >= 0) {
        EXPECT_EQ(run.exitCode, choice.exitCode) << run.err;
        EXPECT_EQ(run.err, choice.expectedError);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, MistakenProgram, ::testing::ValuesIn(choices()),
                         test::CaseName{});

}  // namespace
