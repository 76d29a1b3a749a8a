#include "observe/trace_log.hpp"

#include <cstddef>

#include "observe/moment.hpp"

namespace observe {

namespace {

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): the module's state between calls
TraceLog log;
std::vector<Record> records;
std::vector<std::uint8_t> logFlags;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// The observer reads the log by these offsets (observe/trace_filter.wat).
static_assert(sizeof(void*) != 4 ||
              (offsetof(TraceLog, capacity) == 4 && offsetof(TraceLog, records) == 8 &&
               offsetof(TraceLog, logFlags) == 12 && offsetof(TraceLog, logCount) == 16 &&
               offsetof(TraceLog, running) == 20 && offsetof(TraceLog, pending) == 24 &&
               offsetof(TraceLog, pendingAddresses) == 28 && sizeof(Record) == 12));

}  // namespace

TraceLog& traceLog() { return log; }

void readyTraceLog(const SiteTable& table, std::uint32_t capacity) {
    logFlags.assign(table.logs.empty() ? 0 : table.logs.rbegin()->first + std::size_t{1}, 0);
    for (const auto& [number, info] : table.logs) {
        logFlags[number] = info.kind == LogKind::Entry ? 1 : info.kind == LogKind::Exit ? 2 : 3;
    }
    records.assign(capacity, {});
    log = {};
    log.capacity = capacity;
    log.records = records.data();
    log.logFlags = logFlags.data();
    log.logCount = static_cast<std::uint32_t>(logFlags.size());
}

Observer beginRun() {
    log.count = 0;
    log.running = 0;
    log.pending = 0;
    return {&log.count, log.records};
}

}  // namespace observe

// The module is linked with --wrap=free: every release of memory comes here first. One the list
// code makes, while one of its functions runs, is recorded: it may be a node it releases.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the linker's names
extern "C" void __real_free(void* memory);

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void __wrap_free(void* memory) {
    observe::TraceLog& log = observe::log;
    auto& watched = static_cast<volatile observe::TraceLog&>(log);
    if (memory != nullptr && watched.running > 0 && watched.count < log.capacity) {
        log.records[watched.count] = {observe::kReleaseSite, observe::addressOf(memory), 0};
        watched.count = watched.count + 1;
    }
    __real_free(memory);
}
