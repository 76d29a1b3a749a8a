/*
 * Runs each program in test::kPrograms under valgrind's memcheck and requires its expected output,
 * no reported error and no heap block left at exit, or skips the case where valgrind cannot be
 * used.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/case_name.hpp"
#include "tests/instrumentation.hpp"
#include "tests/programs.hpp"
#include "tests/run_program.hpp"

namespace {

class Memcheck : public ::testing::TestWithParam<test::Program> {};

TEST_P(Memcheck, FindsNoErrorAndNothingInUseAtExit) {
    if (test::kAllocatorSanitizer != nullptr) {
        GTEST_SKIP() << "valgrind cannot run programs built with " << test::kAllocatorSanitizer;
    }
    if (!test::programEmulator().empty()) {
        GTEST_SKIP() << "valgrind cannot run a program that runs under an emulator ("
                     << test::programEmulator().front() << ")";
    }
    if (std::string(VALGRIND_PATH).empty()) {
        GTEST_SKIP() << "valgrind was not found when the build was configured";
    }
    // --vgdb=no: no gdbserver pipes in TMPDIR, which a valgrind that had to be killed would leave.
    const test::RunResult run =
        test::runProgram(VALGRIND_PATH, {"--tool=memcheck", "--vgdb=no", "--leak-check=full",
                                         "--show-leak-kinds=all", "--errors-for-leak-kinds=all",
                                         "--error-exitcode=99", GetParam().path});
    // Valgrind passes on the program's own exit status unless it found errors, when it returns 99,
    // so 0 rules out both kinds of failure. Leaks count as errors here, even blocks still
    // reachable.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().expectedOutput);
    // Valgrind reports on standard error, so the program's output stays comparable above; these
    // searches depend on the exact wording of its summaries.
    EXPECT_NE(run.err.find("in use at exit: 0 bytes in 0 blocks"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ERROR SUMMARY: 0 errors from 0 contexts"), std::string::npos)
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, Memcheck, ::testing::ValuesIn(test::kPrograms),
                         test::CaseName{});

}  // namespace
