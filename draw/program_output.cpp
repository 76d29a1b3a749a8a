#include "draw/program_output.hpp"

#include <sys/types.h>

#include <cstdlib>

namespace draw {

namespace {

ssize_t append(void* cookie, const char* bytes, std::size_t size) {
    std::string& written = *static_cast<std::string*>(cookie);
    if (written.size() + size > kOutputLimit) {
        std::fputs("the program's output passed 1 MiB and goes on: ending the run\n", stderr);
        // _Exit: the flush of std::exit would write this stream again, and land here again.
        std::_Exit(kRunawayStatus);
    }
    written.append(bytes, size);
    return static_cast<ssize_t>(size);
}

}  // namespace

ProgramOutput::ProgramOutput()
    : stream(fopencookie(&written, "w", {nullptr, append, nullptr, nullptr})) {
    if (stream == nullptr) {
        std::exit(EXIT_FAILURE);  // NOLINT(concurrency-mt-unsafe): no memory, as createNode ends
    }
}

ProgramOutput::~ProgramOutput() { std::fclose(stream); }

std::string ProgramOutput::text() const {
    std::fflush(stream);
    return written;
}

}  // namespace draw
