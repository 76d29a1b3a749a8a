/*
 * Runs each built program listed in kPrograms as a child process and checks what it writes and how
 * it ends, with standard output as a pipe, a terminal, a full device, a closed descriptor and a
 * broken pipe. Every test gets a RunResult from runProgram and compares it with its table row, so
 * one more row there brings a program under all of these tests.
 */
#include "tests/programs.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/case_name.hpp"
#include "tests/run_program.hpp"

namespace {

class ProgramRun : public ::testing::TestWithParam<test::Program> {};

TEST_P(ProgramRun, WritesExactlyItsLinesAndExitsZero) {
    const test::RunResult run = test::runProgram(GetParam().path);
    EXPECT_EQ(run.out, GetParam().expectedOutput);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
}

TEST_P(ProgramRun, IgnoresItsArguments) {
    // An option, a lone dash and a number: the output must stay byte for byte that of a run
    // without arguments.
    const test::RunResult run = test::runProgram(GetParam().path, {"--help", "-", "42"});
    EXPECT_EQ(run.out, GetParam().expectedOutput);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
}

// On a terminal the C library buffers standard output by line instead of in full.
TEST_P(ProgramRun, WritesExactlyItsLinesToATerminalAndExitsZero) {
    const test::RunResult run =
        test::runProgram(GetParam().path, {}, test::StandardOutput::Terminal);
    EXPECT_EQ(run.out, GetParam().expectedOutput);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
}

TEST_P(ProgramRun, ReportsAFullDeviceAndExitsOne) {
    const test::RunResult run =
        test::runProgram(GetParam().path, {}, test::StandardOutput::DevFull);
    EXPECT_EQ(run.err, std::string(GetParam().name) + ": write error: No space left on device\n");
    EXPECT_EQ(run.exitCode, 1);
}

TEST_P(ProgramRun, ReportsAClosedStandardOutputAndExitsOne) {
    const test::RunResult run = test::runProgram(GetParam().path, {}, test::StandardOutput::Closed);
    EXPECT_EQ(run.err, std::string(GetParam().name) + ": write error: Bad file descriptor\n");
    EXPECT_EQ(run.exitCode, 1);
}

TEST_P(ProgramRun, IsEndedBySigpipeOnABrokenPipe) {
    const test::RunResult run =
        test::runProgram(GetParam().path, {}, test::StandardOutput::BrokenPipe);
    // runProgram resets SIGPIPE to its default action in the child; had the program inherited an
    // ignored SIGPIPE, it would see a failed write here instead.
    EXPECT_EQ(run.termSignal, SIGPIPE);
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramRun, ::testing::ValuesIn(test::kPrograms),
                         test::CaseName{});

}  // namespace
