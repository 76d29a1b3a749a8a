#include "draw/program_output.hpp"

#include <cstdlib>

namespace draw {

ProgramOutput::ProgramOutput() : stream(open_memstream(&buffer, &size)) {
    if (stream == nullptr) {
        std::exit(EXIT_FAILURE);  // NOLINT(concurrency-mt-unsafe): no memory, as createNode ends
    }
}

ProgramOutput::~ProgramOutput() {
    std::fclose(stream);
    std::free(buffer);  // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
}

std::string ProgramOutput::text() {
    std::fflush(stream);
    return {buffer, size};
}

}  // namespace draw
