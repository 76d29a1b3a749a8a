#include "tests/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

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

// Reads both pipes to their end together, so neither can fill up and stall the child. A terminal's
// master side ends with EIO once the program has closed the terminal.
void drain(int outFd, int errFd, std::string& out, std::string& err) {
    std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&out, &err};
    auto open = std::count_if(fds.begin(), fds.end(), [](const pollfd& fd) { return fd.fd >= 0; });
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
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
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

const std::vector<std::string>& programEmulator() {
    static const std::vector<std::string> emulator{PROGRAM_EMULATOR};
    return emulator;
}

RunResult runProgram(const std::string& path, const std::vector<std::string>& arguments,
                     StandardOutput standardOutput, const std::vector<std::string>& environment) {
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

    const pid_t child = fork();
    if (child == 0) {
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

    close(errPipe.write);
    if (childStdout >= 0) {
        close(childStdout);
    }
    RunResult result;
    drain(out.read, errPipe.read, result.out, result.err);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.termSignal = WTERMSIG(status);
    }
    return result;
}

}  // namespace test
