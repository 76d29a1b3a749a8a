#include "tests/run_program.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace test {

namespace {

// The two ends of a pipe or of a pseudo-terminal.
struct Channel {
    int read = -1;
    int write = -1;
};

Channel makePipe() {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        std::abort();
    }
    return {ends[0], ends[1]};
}

// A pseudo-terminal: `read` is its master side, `write` the terminal a program writes to. Output
// processing is off, so that "\n" reaches the master as it was written rather than as "\r\n".
Channel makeTerminal() {
    Channel terminal;
    if (openpty(&terminal.read, &terminal.write, nullptr, nullptr, nullptr) != 0) {
        std::abort();
    }
    termios settings{};
    tcgetattr(terminal.write, &settings);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(terminal.write, TCSANOW, &settings);
    fcntl(terminal.read, F_SETFD, FD_CLOEXEC);
    fcntl(terminal.write, F_SETFD, FD_CLOEXEC);
    return terminal;
}

// What the harness keeps of a stream when it has stopped the program: enough to show what it was
// writing, without flooding the test's report.
constexpr std::size_t kKeptWhenStopped = 256;

std::string describeBytes(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20U;
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                             : std::to_string(bytes) + " bytes";
}

std::string notFinishedWithin(std::chrono::seconds time) {
    return "did not finish within " + std::to_string(time.count()) + " s";
}

// The reading ends of standard output and standard error; -1 once closed, or never open.
using Streams = std::array<pollfd, 2>;

// Reads both streams together, so neither can fill up and stall the child, until the program has
// closed them; returns why it stopped reading early instead, or an empty string. A terminal's
// master side ends with EIO once the program has closed the terminal.
std::string drain(Streams& fds, std::string& out, std::string& err, const RunLimits& limits,
                  std::chrono::steady_clock::time_point deadline) {
    const std::array<std::string*, 2> sinks{&out, &err};
    const std::array<const char*, 2> names{"standard output", "standard error"};
    auto open = std::count_if(fds.begin(), fds.end(), [](const pollfd& fd) { return fd.fd >= 0; });
    while (open > 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return notFinishedWithin(limits.time);
        }
        if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::abort();  // a broken harness, not a result to compare
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            std::array<char, 4096> buffer{};
            const ssize_t got = ::read(fds[i].fd, buffer.data(), buffer.size());
            if (got > 0) {
                sinks[i]->append(buffer.data(), static_cast<std::size_t>(got));
                if (sinks[i]->size() > limits.bytesPerStream) {
                    return std::string("wrote more than ") + describeBytes(limits.bytesPerStream) +
                           " to " + names[i];
                }
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    return {};
}

// Waits until `child` has exited, leaving it unreaped so that its process group cannot vanish
// meanwhile; false when the deadline came first.
bool awaitExit(pid_t child, std::chrono::steady_clock::time_point deadline) {
    constexpr auto kPause = std::chrono::milliseconds(5);
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == child) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPause);
    }
}

// Orphans of a program, such as a child it forked before exiting, become this process's children
// rather than init's, so that the harness can reap them.
void adoptOrphans() {
    static const bool adopted = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    static_cast<void>(adopted);
}

std::string commandLine(const std::string& path, const std::vector<std::string>& arguments) {
    std::string line = path;
    for (const std::string& argument : arguments) {
        line += " " + argument;
    }
    return line;
}

}  // namespace

const std::vector<std::string>& programEmulator() {
    static const std::vector<std::string> emulator{PROGRAM_EMULATOR};
    return emulator;
}

RunResult runProgram(const std::string& path, const std::vector<std::string>& arguments,
                     StandardOutput standardOutput, const std::vector<std::string>& environment,
                     const RunLimits& limits) {
    adoptOrphans();
    std::vector<std::string> environmentStrings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environmentStrings.emplace_back(*entry);
    }
    // Under the emulator the settings go to the emulated program as -E NAME=VALUE, so that a
    // preloaded library reaches the program's loader and not the emulator's.
    std::vector<std::string> argumentStrings = programEmulator();
    if (argumentStrings.empty()) {
        environmentStrings.insert(environmentStrings.end(), environment.begin(), environment.end());
    } else {
        for (const std::string& setting : environment) {
            argumentStrings.insert(argumentStrings.end(), {"-E", setting});
        }
    }
    argumentStrings.push_back(path);
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());

    std::vector<char*> argv;
    for (std::string& argument : argumentStrings) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environmentStrings) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    const Channel errPipe = makePipe();
    Channel out;
    int childStdout = -1;  // -1: leave descriptor 1 closed in the child
    switch (standardOutput) {
        case StandardOutput::Pipe:
            out = makePipe();
            childStdout = out.write;
            break;
        case StandardOutput::DevFull:
            childStdout = open("/dev/full", O_WRONLY | O_CLOEXEC);
            break;
        case StandardOutput::Closed:
            break;
        case StandardOutput::BrokenPipe: {
            const Channel noReader = makePipe();
            close(noReader.read);
            childStdout = noReader.write;
            break;
        }
        case StandardOutput::Terminal:
            out = makeTerminal();
            childStdout = out.write;
            break;
    }

    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // The program dies with the process that started it, however that ends, and its own
        // children share its group, which the harness ends as a whole.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        setpgid(0, 0);
        std::signal(SIGPIPE, SIG_DFL);
        const int nullInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
        dup2(nullInput, STDIN_FILENO);
        dup2(errPipe.write, STDERR_FILENO);
        if (childStdout >= 0) {
            dup2(childStdout, STDOUT_FILENO);
        } else {
            close(STDOUT_FILENO);
        }
        execve(argv.front(), argv.data(), envp.data());
        _exit(127);
    }
    setpgid(child, child);  // as the child does, so that the group exists whichever runs first

    close(errPipe.write);
    if (childStdout >= 0) {
        close(childStdout);
    }
    RunResult result;
    result.processGroup = child;
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    Streams streams{{{out.read, POLLIN, 0}, {errPipe.read, POLLIN, 0}}};
    result.stopped = drain(streams, result.out, result.err, limits, deadline);
    if (result.stopped.empty() && !awaitExit(child, deadline)) {
        result.stopped = notFinishedWithin(limits.time);
    }
    // Whatever of the group is still running, a stopped program or a child it left behind, ends
    // here; the exited program, not yet reaped, keeps the group's id from being reused meanwhile.
    kill(-child, SIGKILL);
    for (const pollfd& stream : streams) {
        if (stream.fd >= 0) {
            close(stream.fd);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    while (waitpid(-child, nullptr, 0) > 0) {
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.termSignal = WTERMSIG(status);
    }
    if (!result.stopped.empty()) {
        result.out.resize(std::min(result.out.size(), kKeptWhenStopped));
        result.err.resize(std::min(result.err.size(), kKeptWhenStopped));
        ADD_FAILURE() << commandLine(path, arguments) << " " << result.stopped
                      << ", so the harness killed it";
    }
    return result;
}

}  // namespace test
