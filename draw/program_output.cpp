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

// Not const: the flush rewrites `buffer` and `size` through the addresses open_memstream keeps.
std::string ProgramOutput::text() {  // NOLINT(readability-make-member-function-const)
    std::fflush(stream);
    return {buffer, size};
}

}  // namespace draw
