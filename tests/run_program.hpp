#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// Runs a built program as its own process and collects what it did. A program that misbehaves
// (writes without end, never finishes) is ended by the harness, and the test fails naming it.
namespace test {

enum class StandardOutput {
    Pipe,        // collected into RunResult::out
    DevFull,     // every write fails with ENOSPC
    Closed,      // descriptor 1 is not open
    BrokenPipe,  // a pipe whose reading end is already closed
    Terminal,    // a pseudo-terminal, collected into RunResult::out; it passes bytes on unchanged
};

// How far a program may go before the harness ends it: far beyond anything a correct run does, and
// well within the time limit of the test that runs it.
struct RunLimits {
    std::size_t bytesPerStream = std::size_t{1} << 20U;  // standard output and standard error each
    std::chrono::seconds time{20};
};

struct RunResult {
    std::string out;
    std::string err;
    int exitCode = -1;   // -1 when the process was ended by a signal
    int termSignal = 0;  // the signal that ended it, or 0
    // Why the harness ended the program ("wrote more than 1 MiB to standard output", "did not
    // finish within 20 s"), or empty. Then `out` and `err` keep only their first bytes.
    std::string stopped;
    int processGroup =
        0;  // the program's own; none of its processes is left when runProgram returns
};

// The command that starts a program built for another architecture, one string per argument, as
// the build configured it (qemu-user with its options); empty when the programs run natively.
const std::vector<std::string>& programEmulator();

// Runs `path` with `arguments`, through programEmulator() when there is one, in a process group of
// its own that dies with the calling process. `environment` entries ("NAME=value") are added to
// this process's own environment for the program. When the program passes a limit, every process of
// its group is killed and the current test fails with a message naming the program and the reason.
RunResult runProgram(const std::string& path, const std::vector<std::string>& arguments = {},
                     StandardOutput standardOutput = StandardOutput::Pipe,
                     const std::vector<std::string>& environment = {},
                     const RunLimits& limits = {});

}  // namespace test
