/*
 * Runs each program again and again through runProgram with a preloaded malloc that fails one
 * chosen allocation: the first in the first run, the second in the next, until a run ends without
 * reaching the chosen one. The preloaded library's report, read back after each run, tells whether
 * the failure took place and so ends the loop. Each run must end either with status 1 or with the
 * complete output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/case_name.hpp"
#include "tests/instrumentation.hpp"
#include "tests/programs.hpp"
#include "tests/run_program.hpp"

namespace {

// True when `out` is the first whole lines of `complete`, none cut short.
bool isWholeLinePrefix(const std::string& out, const std::string& complete) {
    return complete.starts_with(out) && (out.empty() || out.back() == '\n');
}

class AllocationFailure : public ::testing::TestWithParam<test::Program> {};

TEST_P(AllocationFailure, EachAllocationInTurnEndsTheRunCleanlyOrIsSurvived) {
    if (test::kAllocatorSanitizer != nullptr) {
        GTEST_SKIP() << "the programs are built with " << test::kAllocatorSanitizer
                     << ", whose allocator replaces malloc, so a preloaded one that fails on "
                        "request cannot take its place";
    }
    const test::Program& program = GetParam();
    std::filesystem::create_directories(TEST_SCRATCH_DIR);
    const std::string report = std::string(TEST_SCRATCH_DIR "/allocation_report_") + program.name;
    int fatalRuns = 0;
    bool injected = true;
    unsigned long failAt = 1;
    for (; injected && failAt < 10000; ++failAt) {
        // A report left by the run before would pass for this run's; without a file, injectedFlag
        // stays -1 and the assertion stops the test.
        std::remove(report.c_str());
        const test::RunResult run = test::runProgram(
            program.path, {}, test::StandardOutput::Pipe,
            {"LD_PRELOAD=" FAIL_ALLOCATION_LIBRARY, "FAIL_ALLOCATION_AT=" + std::to_string(failAt),
             "FAIL_ALLOCATION_REPORT=" + report});
        std::ifstream reportFile(report);
        unsigned long allocations = 0;
        int injectedFlag = -1;
        reportFile >> allocations >> injectedFlag;
        ASSERT_NE(injectedFlag, -1) << "no report from the run failing allocation " << failAt;
        injected = injectedFlag == 1;

        SCOPED_TRACE("failing allocation " + std::to_string(failAt));
        EXPECT_EQ(run.err, "");
        if (run.exitCode == 1) {
            ++fatalRuns;
            EXPECT_TRUE(isWholeLinePrefix(run.out, program.expectedOutput)) << run.out;
        } else {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.out, program.expectedOutput);
        }
    }
    EXPECT_FALSE(injected) << "allocations were still being made after " << failAt << " runs";
    // The count of fatal runs must equal the nodes made: with 4 nodes, exactly 4 failed
    // allocations end a run with status 1, and the others are survived.
    EXPECT_EQ(fatalRuns, program.nodesMade);
    std::remove(report.c_str());
}

INSTANTIATE_TEST_SUITE_P(Programs, AllocationFailure, ::testing::ValuesIn(test::kPrograms),
                         test::CaseName{});

}  // namespace
