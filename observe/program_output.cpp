#include "observe/program_output.hpp"

#include <sys/types.h>

#include <cstdlib>

namespace observe {

namespace {

ssize_t append(void* cookie, const char* bytes, std::size_t size) {
    ProgramOutput& output = *static_cast<ProgramOutput*>(cookie);
    if (output.written.size() + size > kOutputLimit) {
        std::fputs("the program's output passed 1 MiB and goes on: ending the run\n", stderr);
        // _Exit: the flush of std::exit would write this stream again, and land here again.
        std::_Exit(kRunawayStatus);
    }
    output.written.append(bytes, size);
    if (output.observer.count != nullptr) {
        output.marks.emplace_back(output.observer.recorded(), output.written.size());
    }
    return static_cast<ssize_t>(size);
}

}  // namespace

ProgramOutput::ProgramOutput(Observer watching)
    : observer(watching), stream(fopencookie(this, "w", {nullptr, append, nullptr, nullptr})) {
    if (stream == nullptr || std::setvbuf(stream, nullptr, _IONBF, 0) != 0) {
        std::exit(EXIT_FAILURE);  // NOLINT(concurrency-mt-unsafe): no memory, as createNode ends
    }
}

ProgramOutput::~ProgramOutput() { std::fclose(stream); }

std::string ProgramOutput::text() const {
    std::fflush(stream);
    return written;
}

}  // namespace observe
