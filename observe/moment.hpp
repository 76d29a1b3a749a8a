#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "node/node.hpp"
#include "observe/trace.hpp"
#include "observe/vocabulary.hpp"

// The lists and the list code's variables at one moment of a run, as a picture shows them: read
// from the real nodes when a step begins, then changed record by record, exactly as the list
// code's own stores changed the memory. Nothing here knows what the list code does; it only
// follows what it wrote.
namespace observe {

using Address = std::uintptr_t;

// The records name memory by number, as the observer sees it; so do the moments. These are the
// only ways between such a number and the drawing's own pointers.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
inline Address addressOf(const void* pointer) { return reinterpret_cast<Address>(pointer); }
inline const Node* nodeAt(Address address) { return reinterpret_cast<const Node*>(address); }
// What the pointer at `address`, one of the drawing's own, holds now.
inline Address heldAt(Address address) {
    return addressOf(*reinterpret_cast<Node* const*>(address));
}
// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)

// Where a picture's rows begin: a list's head pointer, or the drawing's variable that holds a
// header node.
struct Root {
    std::string name;     // "listA"
    Address address = 0;  // of the pointer itself, which the list code may write
    Address value = 0;    // the node it holds, 0 for null
    bool header = false;  // it holds a header node, not the first element
    bool setInStep = false;
};

struct NodeState {
    std::int32_t data = 0;
    Address next = 0;
    bool dataKnown = true;  // a node just allocated holds nothing yet
    bool nextKnown = true;
    bool made = false;  // it was not there when the step began: the list code allocated it
    // The function that allocated it, as 1 + its number in the table; 0 where the run did not see
    // it allocated (it was there when the run's first step began).
    std::size_t allocatedBy = 0;
    bool released = false;  // the list code released it
    bool nextSetInStep = false;
    bool dataRead = false;  // the list code read its value during the step
    Address copyOf = 0;     // for a node made in the step: the node whose value its maker read
    std::uint32_t releasedBy = 0;  // for a node released in the run: the log of its call of free
    // How many nodes the moment had met before it: the order of the lists when the step began,
    // then of allocation. (Where the memory holds a node tells nothing of the run.)
    std::size_t met = 0;
    bool lost = false;  // not released, and nothing reaches it: no root, no variable of a running
                        // function, no link of a node either of them reaches
    std::uint32_t reached = 0;          // the last search for what is lost that reached it
    std::uint32_t inbound = 0;          // the links into it from other nodes not released
    std::vector<std::size_t> passedBy;  // the variables that held it and moved on to another node
};

struct VariableState {
    std::size_t variable = 0;  // in the site table
    std::uintptr_t value = 0;
    Address lastNode = 0;  // for a variable that holds a node: the last node it held
    // The node whose link the list code read last before this store: where a null it holds was
    // read from.
    Address readFrom = 0;
};

// One running list function.
struct Frame {
    std::size_t function = 0;
    std::vector<VariableState> variables;  // in the order they were first written
    std::uint32_t at = 0;                  // the code offset of its latest recorded access
    Address handed = 0;    // the node whose value the caller read last before the call
    Address lastRead = 0;  // the node whose value this function read last
};

// What a record did, for the page to count and tell.
enum class Effect : std::uint8_t {
    None,       // a load, a call, a return, a release, or a site the table does not know
    Entry,      // a parameter's copy on entry: no write of the list code's own lines
    Variable,   // a store to a local variable
    Data,       // a store to a node's value
    Next,       // a store to a node's link
    Head,       // a store to a root
    Memory,     // a store to memory that is neither a node nor a root
    Release,    // a call of free in the list code's lines that released a node
    Return,     // a list function's return that left nodes nothing reaches any more
    Unwritten,  // a read of a node's value or link that nothing has written: `value` 0 or 1
    Stopped,    // an access, or a release, at which the observer stopped the run, not made
};

struct EffectRow {
    Effect kind;
    std::string_view word;  // as the module's boundary names it ("" for no write)
    bool write;             // a moment of its own: a write of the list code's lines, or one it
                            // tried, a release, or a read of what was never written
};

inline constexpr std::array kEffects{
    EffectRow{Effect::None, "", false},
    EffectRow{Effect::Entry, "", false},
    EffectRow{Effect::Variable, "variable", true},
    EffectRow{Effect::Data, "node-value", true},
    EffectRow{Effect::Next, "link", true},
    EffectRow{Effect::Head, "head", true},
    EffectRow{Effect::Memory, "memory", true},
    EffectRow{Effect::Release, "release", true},
    EffectRow{Effect::Return, "return", true},
    EffectRow{Effect::Unwritten, "unwritten", true},
    EffectRow{Effect::Stopped, "stopped", true},
};
static_assert(inOrder(kEffects) && kEffects.back().kind == Effect::Stopped);

constexpr bool isWrite(Effect effect) { return rowOf(kEffects, effect).write; }
constexpr std::string_view effectWord(Effect effect) { return rowOf(kEffects, effect).word; }

// What one record wrote, decided once, as it was applied: the place it wrote and what that place
// held before. Everything that tells or draws a write reads this, never the record.
struct Written {
    Effect effect = Effect::None;
    std::uint32_t site = 0;  // the store's site in the table; for a release, its call's log
    Address address = 0;     // the node whose value or link it wrote or that it released, the root,
                             // or the memory
    std::size_t frame = 0;   // a variable's frame in the moment,
    std::size_t variable = 0;   // and its number in the site table
    std::uintptr_t value = 0;   // what it stored
    std::uintptr_t before = 0;  // what the place held just before, where `knownBefore`
    bool knownBefore = false;

    // Whether what it stored is the address of a node, or null: a link, a root, or a variable
    // that holds a node.
    [[nodiscard]] bool storesNode(const SiteTable& table) const;
};

struct Moment {
    std::vector<Root> roots;
    std::map<Address, NodeState> nodes;  // every node met: there when the step began, or since
    std::vector<Frame> frames;           // the list functions running, outermost first
    Address linkRead = 0;                // the node whose link the list code read last
    Address linkJustRead = 0;  // the same, where that read was the record applied just before
    Written written;           // what the record applied last wrote
    // Where that record was a list function's exit: the frame it took away, as it stood.
    std::optional<Frame> returned;
    // The blocks allocated while a list function ran that nothing has held yet, each with the
    // function that allocated it (as NodeState::allocatedBy): a node is new once the list code
    // holds it, and a block it never holds (one the C library allocates for itself) is none.
    std::vector<std::pair<Address, std::size_t>> allocated;
    // The nodes that nothing reached any more once that record was applied (since the write that
    // stored a pointer before it, where a function's return let go of them), in the order met.
    std::vector<Address> justLost;
    std::uint32_t reachEpoch = 0;  // how many searches for what is lost it has made
    std::size_t lostCount = 0;     // the nodes lost
    std::vector<Address> letGo;    // what stores and returns have let go of since the last store
                                   // of a pointer
    std::uint32_t releasing = 0;   // the log of the call of free whose release comes next, or 0
};

// The lists as they are now: each root's nodes, followed along their links in the real memory, as
// far as `readable` says a node may be read (null: to the end of each list, or a node met twice).
Moment snapshot(std::vector<Root> roots, bool (*readable)(Address) = nullptr);

// The nodes from `first` along the links that `moment` holds, to null or to a node already on the
// way (a link may lead back, halfway through a reversal); empty for null.
std::vector<Address> chainFrom(const Moment& moment, Address first);

// Whether `node` is the header node that a root of the moment stands behind.
bool isHeader(const Moment& moment, Address node);

// Changes `moment` as `record` changed the memory and the running functions, and keeps in the
// moment's `written` what the record wrote (Effect::None for a record that is no store).
const Written& apply(Moment& moment, const Record& record, const SiteTable& table);

// Marks the nodes of `moment` that nothing reaches any more, as it stands, and gives those that
// were not lost before, in the order met.
std::vector<Address> markLost(Moment& moment, const SiteTable& table);

// Counts again the links into each node of `moment`, and the nodes lost, as its nodes' states
// hold them now: after those states were changed by other means than apply.
void countLinks(Moment& moment);

// The node of `moment` whose value or link lies at `address`, or 0 where none does.
Address nodeHolding(const Moment& moment, Address address);

// The nodes that are lost at `moment`, as their flags say: in the order they were met.
std::vector<Address> lostNodes(const Moment& moment);

// The variables of `frame` that are in scope where it is now.
std::vector<VariableState> liveVariables(const Frame& frame, const SiteTable& table);

}  // namespace observe
