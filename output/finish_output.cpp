#include "output/finish_output.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

int finishOutput(const char* programName, std::FILE* out, std::FILE* diagnostics) {
    errno = 0;
    const bool flushFailed = std::fflush(out) != 0;
    const int flushError = errno;
    // An earlier write may have failed even when the final flush succeeds; its reason is gone.
    if (!flushFailed && std::ferror(out) == 0) {
        return EXIT_SUCCESS;
    }
    if (flushFailed && flushError != 0) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): the programs are single-threaded
        std::fprintf(diagnostics, "%s: write error: %s\n", programName, std::strerror(flushError));
    } else {
        std::fprintf(diagnostics, "%s: write error\n", programName);
    }
    return EXIT_FAILURE;
}
