// A program that misbehaves on purpose, for the tests of the harness that runs the real programs:
//
//   misbehaving_program write-forever          writes to standard output without end
//   misbehaving_program write-errors-forever   writes to standard error without end
//   misbehaving_program never-end [PID_FILE]   writes nothing and never ends (its id into PID_FILE)
//   misbehaving_program fork-writer            leaves a child that writes without end, and exits 0
//
// On the C library alone, as the programs under test are.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string_view>

namespace {

[[noreturn]] void writeForever(int fd) {
    std::array<char, 64> line{};
    line.fill('x');
    line.back() = '\n';
    for (;;) {
        if (write(fd, line.data(), line.size()) < 0) {
            _exit(3);
        }
    }
}

[[noreturn]] void neverEnd(const char* pidFile) {
    if (pidFile != nullptr) {
        std::FILE* file = std::fopen(pidFile, "w");
        if (file == nullptr || std::fprintf(file, "%d\n", static_cast<int>(getpid())) < 0 ||
            std::fclose(file) != 0) {
            _exit(3);
        }
    }
    for (;;) {
        pause();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc >= 2 ? argv[1] : "";
    if (mode == "write-forever") {
        writeForever(STDOUT_FILENO);
    }
    if (mode == "write-errors-forever") {
        writeForever(STDERR_FILENO);
    }
    if (mode == "never-end") {
        neverEnd(argc >= 3 ? argv[2] : nullptr);
    }
    if (mode == "fork-writer") {
        if (fork() == 0) {
            writeForever(STDOUT_FILENO);
        }
        return 0;
    }
    std::fputs(
        "usage: misbehaving_program write-forever|write-errors-forever|never-end|fork-writer\n",
        stderr);
    return 2;
}
