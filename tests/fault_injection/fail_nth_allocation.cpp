// Preloaded into a program under test (LD_PRELOAD): makes the N-th heap allocation of the process
// fail, N taken from FAIL_ALLOCATION_AT, and passes every other allocation to the C library. When
// FAIL_ALLOCATION_REPORT names a file, the process writes there at exit how many allocations it
// made and whether the failure was injected, so a test knows when it has tried every one.
//
// Only allocations made between this library's constructor and the start of the process's exit are
// counted. What allocates before is not the program's: a run-time that instruments it (clang's
// UndefinedBehaviorSanitizer) starts before the C library has set up the environment, so its
// setting could not even be read yet. What runs after is not the program's either: in a coverage
// build it is gcov's profile writer, which crashes when its own allocation fails.
//
// Everything here runs inside malloc, so it must not allocate: no stdio, no std::string.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
}

namespace {

unsigned long allocationCount = 0;
unsigned long failAt = 0;  // 0: never fail
bool configured = false;
bool counting = false;
bool injected = false;
bool exiting = false;

__attribute__((constructor)) void readConfiguration() {
    const char* setting = std::getenv("FAIL_ALLOCATION_AT");
    failAt = setting == nullptr ? 0 : std::strtoul(setting, nullptr, 10);
    configured = true;
}

void stopCounting() { exiting = true; }

// True when this allocation is the one to fail.
bool failThisAllocation() {
    if (!configured || exiting) {
        return false;
    }
    if (!counting) {
        counting = true;
        // Registered at the first counted allocation, after the C library's own exit handlers, so
        // that it runs before them.
        static_cast<void>(std::atexit(stopCounting));
    }
    ++allocationCount;
    if (allocationCount != failAt) {
        return false;
    }
    injected = true;
    errno = ENOMEM;
    return true;
}

// Writes the decimal digits of `value` into `end`'s preceding bytes; returns the first digit.
char* formatDecimal(unsigned long value, char* end) {
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

__attribute__((destructor)) void writeReport() {
    const char* path = std::getenv("FAIL_ALLOCATION_REPORT");
    if (path == nullptr) {
        return;
    }
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    char line[32];
    char* const end = line + sizeof line;
    char* cursor = end;
    *--cursor = '\n';
    *--cursor = injected ? '1' : '0';
    *--cursor = ' ';
    cursor = formatDecimal(allocationCount, cursor);
    const auto length = static_cast<std::size_t>(end - cursor);
    // A failed or short write leaves a report that the test rejects; there is nothing else to do.
    const ssize_t written = write(fd, cursor, length);
    static_cast<void>(written);
    close(fd);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return failThisAllocation() ? nullptr : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) {
    return failThisAllocation() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) {
    return failThisAllocation() ? nullptr : __libc_realloc(pointer, size);
}

}  // extern "C"
