#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observe/vocabulary.hpp"

// What the list code did while a run was performed, as an observer outside it recorded: every
// store and every load through a pointer that its compiled code made, each entry into and exit
// from one of its functions, and each node it released, with the call of free that released it,
// in the order they happened. The page's module is built with such an
// observer (observe/trace_filter.wat); a native build has none, and its runs record nothing.
//
// The site table says what each record means. It is made when the module is built, from the
// module's debug information, and names for each site of the list code its function, its source
// line and, for a store into the function's stack frame, the local variable it writes.
namespace observe {

// One access, as recorded: 12 bytes in the page's module, where an address has 32 bits.
struct Record {
    std::uint32_t site;      // a store or load site (kStopBit with it where the observer stopped
                             // it), kLogBit with a log, kReleaseSite or kAllocationSite
    std::uintptr_t address;  // what was written, read or released; 0 for a log
    std::uintptr_t value;    // what a store wrote
};

// A value of the list code, as a store of 32 bits wrote it.
inline std::int32_t valueOf(std::uintptr_t stored) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(stored));
}

// The site of a function entry's or exit's record is its log number with this bit set.
inline constexpr std::uint32_t kLogBit = 0x80000000U;
// The site of the record of a node that the list code released with std::free.
inline constexpr std::uint32_t kReleaseSite = 0xFFFFFFFFU;
// The site of the record of a block that the list code allocated with std::malloc: its address,
// and its size as the value. Only such a block is ever a new node.
inline constexpr std::uint32_t kAllocationSite = 0xFFFFFFFEU;
// A load's or a store's site with this bit set: the access at which the observer stopped the run,
// before it was made.
inline constexpr std::uint32_t kStopBit = 0x40000000U;

// Why a run stopped before its end, if it did: the observer stopped an access of the list code
// through null, to a node it had released, or to memory that is no node of its, nor its stack, nor
// (for a read) the program's data; or a release of a node released already, or of memory that is
// no node; or the run made as many records as the log holds, or a loop of the list code went round
// as many times with no record at all. Numbered as the observer numbers them.
enum class Stop : std::uint8_t {
    None,
    ThroughNull,
    Released,
    Outside,
    ReleasedTwice,
    ReleasedNoNode,
    Bound,
    Turning,
};

// Whether a run stopped so would never have ended by itself.
inline constexpr bool endless(Stop stop) { return stop == Stop::Bound || stop == Stop::Turning; }

struct StopRow {
    Stop kind;
    std::string_view word;  // as the module's boundary names it
    std::string_view why;   // why the page stopped such a run, said to a learner
};

inline constexpr std::array kStops{
    StopRow{Stop::None, "", ""},
    StopRow{Stop::ThroughNull, "null",
            "a read or a write through null, where a native run would crash"},
    StopRow{Stop::Released, "released",
            "a read or a write of a node already released, where a native run would crash"},
    StopRow{Stop::Outside, "outside",
            "a read or a write outside every node, stack frame and the program's own data"},
    StopRow{Stop::ReleasedTwice, "released-twice", "a release of a node already released"},
    StopRow{Stop::ReleasedNoNode, "released-no-node",
            "a release of memory that is no node of the list code's"},
    StopRow{Stop::Bound, "bound",
            "the list code made more reads, writes and calls than the page records"},
    StopRow{Stop::Turning, "turning",
            "a loop of the list code went round with no write, nor a read of a node, more times "
            "than the page records reads, writes and calls"},
};
static_assert(inOrder(kStops) && kStops.back().kind == Stop::Turning);

// Where a run's records arrive while it is performed. `count` is written by the observer, outside
// the compiler's sight, and is read anew each time.
struct Observer {
    const std::uint32_t* count = nullptr;
    const Record* records = nullptr;

    [[nodiscard]] std::size_t recorded() const;
};

// What a local variable holds, for those the page shows.
enum class Holds : std::uint8_t {
    Node,   // the address of a node, or null
    Head,   // the address of a list's head pointer
    Value,  // a list value
};

struct FunctionInfo {
    std::string name;  // as the source names it: "insertNode"
    std::string file;  // from the project's root: "weave/sorted_list.cpp"
    int firstLine = 0;
    int lastLine = 0;
};

struct VariableInfo {
    std::size_t function = 0;
    std::string name;
    Holds holds = Holds::Node;
    // The code offsets of the block it is declared in; both 0 for the whole function.
    std::uint32_t scopeStart = 0;
    std::uint32_t scopeEnd = 0;
};

enum class SiteKind : std::uint8_t { Store, Load };

struct SiteInfo {
    SiteKind kind = SiteKind::Store;
    std::size_t function = 0;
    int line = 0;
    std::uint32_t codeOffset = 0;
    std::optional<std::size_t> variable;  // a store into the stack frame names its variable
    bool onEntry = false;  // the copy of a parameter that the compiler makes on entry
};

// A log: a list function's entry or exit, or the call of free in one of its lines, which the record
// of the release it makes follows.
enum class LogKind : std::uint8_t { Entry, Exit, Release };

struct LogInfo {
    LogKind kind = LogKind::Entry;
    std::size_t function = 0;
    int line = 0;  // a release's
};

struct SiteTable {
    std::vector<FunctionInfo> functions;
    std::vector<VariableInfo> variables;
    // By number: a module numbers every load, store and log of its code, and the table holds the
    // list code's few.
    std::map<std::uint32_t, SiteInfo> sites;
    std::map<std::uint32_t, LogInfo> logs;

    [[nodiscard]] const SiteInfo* site(std::uint32_t number) const;
    [[nodiscard]] const LogInfo* log(std::uint32_t number) const;
};

// The table from its text, one row a line:
//   function INDEX NAME FILE FIRST_LINE LAST_LINE
//   variable INDEX FUNCTION NAME node|head|value SCOPE_START SCOPE_END
//   store SITE FUNCTION LINE CODE_OFFSET VARIABLE|- 0|1      (1: a parameter's copy on entry)
//   load SITE FUNCTION LINE CODE_OFFSET
//   entry LOG FUNCTION
//   exit LOG FUNCTION
//   release LOG FUNCTION LINE                                (the call of free at that line)
// Rows name only what rows above them define. A number may be written as +N: the same field of the
// row of its kind before, and N more (the table the page carries is written so, where its numbers
// climb, and compresses to a third). Null when a row is not of these forms.
std::optional<SiteTable> parseSiteTable(std::string_view text);

}  // namespace observe
