#include "observe/trace_log.hpp"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "observe/moment.hpp"

// The linker's names for where the module's own data and stack lie (wasm-ld's layout: the data,
// then the stack, which grows down to the data's end, then the heap).
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" const unsigned char __global_base;
extern "C" const unsigned char __data_end;
extern "C" const unsigned char __heap_base;
// The module's import that stops the run where it is: it does not return.
extern "C" __attribute__((import_module("trace"), import_name("fault"))) void stopAtFault();
extern "C" void* __real_malloc(std::size_t size);
extern "C" void __real_free(void* memory);
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)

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
               offsetof(TraceLog, pendingAddresses) == 28 && offsetof(TraceLog, blocks) == 92 &&
               offsetof(TraceLog, blockMask) == 96 && offsetof(TraceLog, stackLow) == 100 &&
               offsetof(TraceLog, stackHigh) == 104 && offsetof(TraceLog, dataLow) == 108 &&
               offsetof(TraceLog, dataHigh) == 112 && offsetof(TraceLog, nodeSize) == 116 &&
               offsetof(TraceLog, stopped) == 120 && offsetof(TraceLog, freeing) == 124 &&
               offsetof(TraceLog, rootsLow) == 128 && offsetof(TraceLog, rootsHigh) == 132 &&
               offsetof(TraceLog, quietTurns) == 140 && sizeof(Record) == 12 &&
               sizeof(Block) == 8));

constexpr std::uint32_t kFirstBlocks = 256;

std::uint32_t linkerAddress(const unsigned char& symbol) {
    return static_cast<std::uint32_t>(addressOf(&symbol));
}

// The entry of `address` in the table of blocks, or the empty one where it would go.
Block& entryOf(std::uint32_t address) {
    std::uint32_t at = (address >> 3U) & log.blockMask;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): the observer's own table
    while (log.blocks[at].address != 0 && log.blocks[at].address != address) {
        at = (at + 1) & log.blockMask;
    }
    return log.blocks[at];  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
}

// A table of `size` empty entries, from the allocator the list code does not see.
Block* emptyBlocks(std::uint32_t size) {
    auto* table = static_cast<Block*>(__real_malloc(size * sizeof(Block)));
    if (table == nullptr) {
        std::exit(EXIT_FAILURE);  // NOLINT(concurrency-mt-unsafe): no memory, as createNode ends
    }
    std::memset(table, 0, size * sizeof(Block));
    return table;
}

// Notes that the list code allocated or released the block at `address`, the table kept at most
// half full.
void note(std::uint32_t address, std::uint32_t state) {
    if (log.blocks == nullptr) {
        log.blocks = emptyBlocks(kFirstBlocks);
        log.blockMask = kFirstBlocks - 1;
    }
    if (2 * (log.blockCount + 1) > log.blockMask + 1) {
        Block* const old = log.blocks;
        const std::uint32_t size = log.blockMask + 1;
        log.blocks = emptyBlocks(2 * size);
        log.blockMask = 2 * size - 1;
        // NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic)
        for (std::uint32_t i = 0; i < size; ++i) {
            if (old[i].address != 0) {
                entryOf(old[i].address) = old[i];
            }
        }
        // NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)
        __real_free(old);
    }
    Block& entry = entryOf(address);
    if (entry.address == 0) {
        ++log.blockCount;
    }
    entry = {address, state};
}

std::uint32_t stateOf(std::uint32_t address) {
    return log.blocks == nullptr ? 0 : entryOf(address).state;
}

}  // namespace

TraceLog& traceLog() { return log; }

void readyTraceLog(const SiteTable& table, std::uint32_t capacity) {
    logFlags.assign(table.logs.empty() ? 0 : table.logs.rbegin()->first + std::size_t{1}, 0);
    for (const auto& [number, info] : table.logs) {
        logFlags[number] = info.kind == LogKind::Entry ? 1 : info.kind == LogKind::Exit ? 2 : 3;
    }
    records.assign(capacity, {});
    Block* const blocks = log.blocks;
    log = {};
    log.capacity = capacity;
    log.records = records.data();
    log.logFlags = logFlags.data();
    log.logCount = static_cast<std::uint32_t>(logFlags.size());
    log.blocks = blocks;
    log.stackLow = linkerAddress(__data_end);
    log.stackHigh = linkerAddress(__heap_base);
    log.dataLow = linkerAddress(__global_base);
    log.dataHigh = linkerAddress(__data_end);
    log.nodeSize = sizeof(Node);
}

Observer beginRun(const void* roots, std::size_t size) {
    log.rootsLow = static_cast<std::uint32_t>(addressOf(roots));
    log.rootsHigh = log.rootsLow + static_cast<std::uint32_t>(size);
    log.count = 0;
    log.running = 0;
    log.pending = 0;
    log.stopped = 0;
    log.freeing = 0;
    if (log.blocks != nullptr) {
        std::memset(log.blocks, 0, (log.blockMask + 1) * sizeof(Block));
    }
    log.blockCount = 0;
    log.quietTurns = 0;
    return {&log.count, log.records};
}

void endStoppedRun() {
    log.running = 0;
    log.pending = 0;
    log.freeing = 0;
}

bool isLiveBlock(std::uintptr_t address) {
    return stateOf(static_cast<std::uint32_t>(address)) == kLive;
}

}  // namespace observe

// The module is linked with --wrap=malloc and --wrap=free: every allocation and release of memory
// comes here first. While one of the list code's functions runs, a block it allocates is noted and
// recorded, and filled with 0xbe as AddressSanitizer fills new memory, so that a value or a link
// the list code never writes holds the same in every run, and the same as natively under the
// sanitizers.
// A release it makes is recorded (it may be a node's), and a release of a node released already,
// or of memory it never allocated, stops the run before it reaches the allocator.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void* __wrap_malloc(std::size_t size) {
    void* const block = __real_malloc(size);
    observe::TraceLog& log = observe::traceLog();
    auto& watched = static_cast<volatile observe::TraceLog&>(log);
    if (block != nullptr && watched.running > 0) {
        std::memset(block, 0xbe, size);
        const auto address = static_cast<std::uint32_t>(observe::addressOf(block));
        observe::note(address, observe::kLive);
        // Where the log is full, the observer stops the run at the list code's next record, the
        // store of what it allocated, before anything holds the block.
        if (watched.count < log.capacity) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
            log.records[watched.count] = {observe::kAllocationSite, address,
                                          static_cast<std::uint32_t>(size)};
            watched.count = watched.count + 1;
        }
    }
    return block;
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void __wrap_free(void* memory) {
    observe::TraceLog& log = observe::traceLog();
    auto& watched = static_cast<volatile observe::TraceLog&>(log);
    const auto address = static_cast<std::uint32_t>(observe::addressOf(memory));
    if (memory != nullptr && watched.running > 0) {
        const bool listCode = watched.freeing != 0;
        watched.freeing = 0;
        const std::uint32_t state = observe::stateOf(address);
        if (listCode && state != observe::kLive) {
            watched.stopped = static_cast<std::uint32_t>(state == observe::kReleased
                                                             ? observe::Stop::ReleasedTwice
                                                             : observe::Stop::ReleasedNoNode);
            if (watched.count < log.capacity) {
                // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
                log.records[watched.count] = {observe::kReleaseSite, address, observe::kStopBit};
                watched.count = watched.count + 1;
            }
            stopAtFault();
        }
        if (watched.count < log.capacity) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
            log.records[watched.count] = {observe::kReleaseSite, address, 0};
            watched.count = watched.count + 1;
        }
        if (state == observe::kLive) {
            observe::note(address, observe::kReleased);
        }
    }
    __real_free(memory);
}
