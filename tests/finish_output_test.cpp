#include "output/finish_output.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/case_name.hpp"
#include "tests/list_helpers.hpp"

namespace {

// How the stream's writes to the system go: fail the first `failingWrites` of them with `error`
// (0: a failure without a reason, which leaves errno as it was), then succeed.
struct WriteBehaviour {
    int failingWrites = 0;
    int error = 0;
};

ssize_t writeAsConfigured(void* cookie, const char* /*data*/, std::size_t size) {
    auto* behaviour = static_cast<WriteBehaviour*>(cookie);
    if (behaviour->failingWrites > 0) {
        --behaviour->failingWrites;
        if (behaviour->error != 0) {
            errno = behaviour->error;
        }
        return -1;
    }
    return static_cast<ssize_t>(size);
}

struct FinishCase {
    const char* name;
    WriteBehaviour behaviour;
    bool lineBuffered;  // the first newline makes a write of its own, before finishOutput
    int expectedStatus;
    const char* expectedDiagnostic;
};

class FinishOutput : public ::testing::TestWithParam<FinishCase> {};

TEST_P(FinishOutput, ReportsWhetherTheOutputArrived) {
    WriteBehaviour behaviour = GetParam().behaviour;
    std::FILE* out = fopencookie(&behaviour, "w", {nullptr, writeAsConfigured, nullptr, nullptr});
    ASSERT_NE(out, nullptr);
    static_cast<void>(std::setvbuf(out, nullptr, GetParam().lineBuffered ? _IOLBF : _IOFBF, 64));
    std::fputs("List: 1 \n", out);

    int status = -1;
    const std::string diagnostic = test::captureOutput([&](std::FILE* diagnostics) {
        errno = EACCES;  // left over from some earlier call: never the reason for this flush
        status = finishOutput("prog", out, diagnostics);
    });
    std::fclose(out);

    EXPECT_EQ(status, GetParam().expectedStatus);
    EXPECT_EQ(diagnostic, GetParam().expectedDiagnostic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishOutput,
    ::testing::Values(FinishCase{"EverythingWritten", {0, 0}, false, 0, ""},
                      FinishCase{"FinalFlushFails",
                                 {1, ENOSPC},
                                 false,
                                 1,
                                 "prog: write error: No space left on device\n"},
                      FinishCase{"FinalFlushFailsWithoutAReasonWhileErrnoIsStale",
                                 {1, 0},
                                 false,
                                 1,
                                 "prog: write error\n"},
                      FinishCase{"AnEarlierWriteFailed", {1, EIO}, true, 1, "prog: write error\n"}),
    test::CaseName{});

}  // namespace
