#include "output/finish_output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int finishOutput(const char* programName) {
    errno = 0;
    const bool flushFailed = std::fflush(stdout) != 0;
    const int flushError = errno;
    // An earlier write may have failed even when the final flush succeeds; its reason is gone.
    if (!flushFailed && std::ferror(stdout) == 0) {
        return EXIT_SUCCESS;
    }
    if (flushFailed && flushError != 0) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): the programs are single-threaded
        std::fprintf(stderr, "%s: write error: %s\n", programName, std::strerror(flushError));
    } else {
        std::fprintf(stderr, "%s: write error\n", programName);
    }
    return EXIT_FAILURE;
}
