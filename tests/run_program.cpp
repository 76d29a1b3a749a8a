#include "tests/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

extern char** environ;

namespace test {

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe makePipe() {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        std::abort();
    }
    return {ends[0], ends[1]};
}

// Reads both pipes to their end together, so neither can fill up and stall the child.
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

RunResult runProgram(const std::string& path, const std::vector<std::string>& arguments,
                     StandardOutput standardOutput, const std::vector<std::string>& environment) {
    std::vector<std::string> argumentStrings{path};
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentStrings) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> environmentStrings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environmentStrings.emplace_back(*entry);
    }
    environmentStrings.insert(environmentStrings.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : environmentStrings) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    const Pipe errPipe = makePipe();
    Pipe outPipe;
    int childStdout = -1;  // -1: leave descriptor 1 closed in the child
    switch (standardOutput) {
        case StandardOutput::Pipe:
            outPipe = makePipe();
            childStdout = outPipe.write;
            break;
        case StandardOutput::DevFull:
            childStdout = open("/dev/full", O_WRONLY | O_CLOEXEC);
            break;
        case StandardOutput::Closed:
            break;
        case StandardOutput::BrokenPipe: {
            const Pipe noReader = makePipe();
            close(noReader.read);
            childStdout = noReader.write;
            break;
        }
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
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }

    close(errPipe.write);
    if (childStdout >= 0) {
        close(childStdout);
    }
    RunResult result;
    drain(outPipe.read, errPipe.read, result.out, result.err);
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
