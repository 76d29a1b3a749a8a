#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "observe/trace.hpp"

// The module's trace log: where observe/trace_filter.wat, the module's observer, writes what the
// list code does, and where the drawing reads it; and the memory the list code may touch, by which
// the observer stops an access that would land anywhere else. Its layout is the observer's too.
namespace observe {

// A block of memory the list code allocated while it ran, as the observer knows it.
struct Block {
    std::uint32_t address = 0;  // 0: an empty entry
    std::uint32_t state = 0;    // kLive or kReleased
};

inline constexpr std::uint32_t kLive = 1;
inline constexpr std::uint32_t kReleased = 2;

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
    // The blocks the list code allocated in this run, by their address, in a table of a power of
    // two entries that probes on from (address / 8) & blockMask.
    Block* blocks = nullptr;
    std::uint32_t blockMask = 0;
    // Where else it may read and write: the stack, [stackLow, stackHigh), where its frames and the
    // drawing's pointers to the lists are; and for a read only, the program's own data,
    // [dataLow, dataHigh), where the values the drawing hands it are.
    std::uint32_t stackLow = 0;
    std::uint32_t stackHigh = 0;
    std::uint32_t dataLow = 0;
    std::uint32_t dataHigh = 0;
    std::uint32_t nodeSize = 0;  // the bytes of a node the list code may read or write
    std::uint32_t stopped = 0;   // why the observer stopped the run: a Stop, as a number
    std::uint32_t freeing = 0;   // 1 between a list code's call of free and the release it makes
    // The drawing's head pointers of the lists, [rootsLow, rootsHigh), which the list code may
    // write as the programs' own mains let it write theirs.
    std::uint32_t rootsLow = 0;
    std::uint32_t rootsHigh = 0;
    std::uint32_t blockCount = 0;
    std::uint32_t quietTurns = 0;  // turns of the list code's loops since its last record
};

// The one log of the module, empty until readyTraceLog() has given it a table to observe by.
TraceLog& traceLog();

// Readies the log to record by `table`, with room for `capacity` records.
void readyTraceLog(const SiteTable& table, std::uint32_t capacity);

// Empties the log for a run that begins, whose head pointers are the `count` at `roots`, and says
// where its records arrive.
Observer beginRun(const void* roots = nullptr, std::size_t size = 0);

// Ends the observing of a run the observer stopped: no list function runs any more.
void endStoppedRun();

// Whether `address` is a node the list code allocated in this run and has not released: the nodes
// a drawing may read.
bool isLiveBlock(std::uintptr_t address);

}  // namespace observe
