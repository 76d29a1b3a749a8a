#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "observe/trace.hpp"

// The module's trace log: where observe/trace_filter.wat, the module's observer, writes what the
// list code does, and where the drawing reads it. Its layout is the observer's too.
namespace observe {

struct TraceLog {
    std::uint32_t count = 0;  // records written
    std::uint32_t capacity = 0;
    Record* records = nullptr;
    // By log number: 1 for an entry, 2 for an exit, 3 for a call of free.
    const std::uint8_t* logFlags = nullptr;
    std::uint32_t logCount = 0;
    std::uint32_t running = 0;  // list functions entered and not yet left
    std::uint32_t pending = 0;  // stores whose address has come and whose value has not
    std::array<std::uint32_t, 16> pendingAddresses{};
};

// The one log of the module, empty until readyTraceLog() has given it a table to observe by.
TraceLog& traceLog();

// Readies the log to record by `table`, with room for `capacity` records.
void readyTraceLog(const SiteTable& table, std::uint32_t capacity);

// Empties the log for a run that begins, and says where its records arrive.
Observer beginRun();

}  // namespace observe
