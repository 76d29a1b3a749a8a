#include "tests/run_program.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/case_name.hpp"

namespace {

using std::chrono::steady_clock;

// What /proc says of a process: whether it still runs (a zombie has ended and only waits to be
// reaped, by the harness or, where the emulator cannot make it adopt orphans, by init), and its
// process group.
struct ProcessState {
    bool running = false;
    int group = 0;
};

// A process that is gone has no stat file, and the default result reports it as not running.
// Otherwise the fields are read from behind the last ')': "17 (a) b) S 1 17" gives state S, parent
// 1 and group 17.
ProcessState stateOf(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return {};
    }
    // "PID (COMMAND) STATE PARENT GROUP ...", where COMMAND may hold spaces and parentheses.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    char state = 0;
    int parent = 0;
    ProcessState process;
    fields >> state >> parent >> process.group;
    process.running = state != 'Z' && state != 'X';
    return process;
}

// Walks the entries of /proc whose names are all digits, which are the processes. One that ends
// between the listing and the read counts as gone.
bool groupIsGone(int processGroup) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") == std::string::npos) {
            const ProcessState process = stateOf(name);
            if (process.running && process.group == processGroup) {
                return false;
            }
        }
    }
    return true;
}

struct MisbehaviourCase {
    const char* name;
    const char* mode;
    test::RunLimits limits;
    const char* reason;  // what the failure must say
};

class Misbehaviour : public ::testing::TestWithParam<MisbehaviourCase> {};

TEST_P(Misbehaviour, IsStoppedSoonAfterItsLimitWithTheReasonAndNothingLeft) {
    const MisbehaviourCase& row = GetParam();
    test::RunResult run;
    ::testing::TestPartResultArray failures;
    const auto start = steady_clock::now();
    {
        // Collects the failure that runProgram is meant to raise, so that it does not fail this
        // test. The block ends before the checks below, whose own failures must be reported
        // normally.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        run = test::runProgram(MISBEHAVING_PROGRAM_PATH, {row.mode}, test::StandardOutput::Pipe, {},
                               row.limits);
    }
    const auto took = steady_clock::now() - start;

    EXPECT_EQ(run.stopped, row.reason);
    // Has to hold before result 0 is read below, hence ASSERT.
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_NE(message.find(MISBEHAVING_PROGRAM_PATH), std::string::npos) << message;
    EXPECT_NE(message.find(row.reason), std::string::npos) << message;
    // The 2 s are for killing and reaping: a row with the 1 s limit must be back within 3 s.
    EXPECT_LT(took, row.limits.time + std::chrono::seconds(2))
        << "the time limit is " << row.limits.time.count() << " s";
    // Of each stream at most 256 bytes are kept once the program was stopped, so 512 for both.
    EXPECT_LE(run.out.size() + run.err.size(), 512U) << "what is kept of the streams";
    EXPECT_TRUE(groupIsGone(run.processGroup));
}

constexpr test::RunLimits kUsual{};
constexpr test::RunLimits kOneSecond{.time = std::chrono::seconds(1)};

INSTANTIATE_TEST_SUITE_P(
    Programs, Misbehaviour,
    ::testing::Values(MisbehaviourCase{"WritesForever", "write-forever", kUsual,
                                       "wrote more than 1 MiB to standard output"},
                      MisbehaviourCase{"WritesErrorsForever", "write-errors-forever", kUsual,
                                       "wrote more than 1 MiB to standard error"},
                      MisbehaviourCase{"NeverEnds", "never-end", kOneSecond,
                                       "did not finish within 1 s"},
                      MisbehaviourCase{"LeavesAChildThatWritesForever", "fork-writer", kUsual,
                                       "wrote more than 1 MiB to standard output"}),
    test::CaseName{});

// Stands in for a test that ctest's time limit kills: the process that started the program is
// killed while the program runs, and the program must not outlive it.
TEST(Harness, AProgramDiesWithTheProcessThatStartedIt) {
    const std::filesystem::path scratch = TEST_SCRATCH_DIR;
    std::filesystem::create_directories(scratch);
    const std::filesystem::path pidFile = scratch / "never-end.pid";
    // A file left by an earlier run would hand the loop below the pid of some other process.
    std::filesystem::remove(pidFile);

    const pid_t standIn = fork();
    ASSERT_GE(standIn, 0);
    if (standIn == 0) {
        static_cast<void>(
            test::runProgram(MISBEHAVING_PROGRAM_PATH, {"never-end", pidFile.string()}));
        // Leaves without running the test framework's remaining work a second time in the forked
        // copy.
        _exit(0);
    }
    int program = 0;
    // Polls until the pid can be read: a file that is missing or still empty leaves `program` at
    // 0.
    for (const auto until = steady_clock::now() + std::chrono::seconds(10);
         program == 0 && steady_clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
        std::ifstream(pidFile) >> program;
    }
    kill(standIn, SIGKILL);
    waitpid(standIn, nullptr, 0);
    ASSERT_NE(program, 0) << "the program never started";

    // The program ends a little after its parent, so it gets up to 2 s.
    bool running = true;
    for (const auto until = steady_clock::now() + std::chrono::seconds(2);
         running && steady_clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
        running = stateOf(std::to_string(program)).running;
    }
    if (running) {
        kill(program, SIGKILL);
    }
    EXPECT_FALSE(running) << "the program outlived the process that started it";
    std::filesystem::remove(pidFile);
}

}  // namespace
