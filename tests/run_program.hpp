#pragma once

#include <string>
#include <vector>

// Runs a built program as its own process and collects what it did.
namespace test {

enum class StandardOutput {
    Pipe,        // collected into RunResult::out
    DevFull,     // every write fails with ENOSPC
    Closed,      // descriptor 1 is not open
    BrokenPipe,  // a pipe whose reading end is already closed
    Terminal,    // a pseudo-terminal, collected into RunResult::out; it passes bytes on unchanged
};

struct RunResult {
    std::string out;
    std::string err;
    int exitCode = -1;   // -1 when the process was ended by a signal
    int termSignal = 0;  // the signal that ended it, or 0
};

// The command that starts a program built for another architecture, one string per argument, as
// the build configured it (qemu-user with its options); empty when the programs run natively.
const std::vector<std::string>& programEmulator();

// Runs `path` with `arguments`, through programEmulator() when there is one. `environment` entries
// ("NAME=value") are added to this process's own environment for the program.
RunResult runProgram(const std::string& path, const std::vector<std::string>& arguments = {},
                     StandardOutput standardOutput = StandardOutput::Pipe,
                     const std::vector<std::string>& environment = {});

}  // namespace test
