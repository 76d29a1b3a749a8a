#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "draw/words.hpp"
#include "observe/recorder.hpp"
#include "observe/step.hpp"
#include "observe/trace.hpp"
#include "tests/case_name.hpp"
#include "tests/list_helpers.hpp"

// What the page makes of what a mistake does, from a few hand-made records over a few real nodes,
// each fixture small enough that its every consequence is known: which nodes a store, a release or
// a return loses, and at which moment; a node reached again; what a release leaves holding a
// node's address; and every stop the observer makes, the kinds no mistake makes yet among them.
namespace {

using observe::Address;
using observe::kLogBit;
using observe::kReleaseSite;
using observe::kStopBit;
using observe::Record;

// Two functions: `walk`, with a node variable `current`, and `inner`, with `held`. Site 1 stores
// `current`, site 3 stores through a pointer, site 6 stores `held`, site 5 loads through a pointer;
// logs 1 and 2 are walk's entry and exit, 4 and 5 inner's, and log 3 walk's call of free.
constexpr const char* kTable =
    "function 0 walk list/walk.cpp 3 12\n"
    "function 1 inner list/walk.cpp 14 20\n"
    "variable 0 0 current node 0 0\n"
    "variable 1 1 held node 0 0\n"
    "entry 1 0\n"
    "exit 2 0\n"
    "release 3 0 9\n"
    "entry 4 1\n"
    "exit 5 1\n"
    "store 1 0 5 50 0 0\n"
    "store 3 0 7 160 - 0\n"
    "store 6 1 16 60 1 0\n"
    "load 5 0 8 170\n";

constexpr Record kEnterWalk{1 | kLogBit, 0, 0};
constexpr Record kLeaveWalk{2 | kLogBit, 0, 0};
constexpr Record kCallFree{3 | kLogBit, 0, 0};
constexpr Record kEnterInner{4 | kLogBit, 0, 0};
constexpr Record kLeaveInner{5 | kLogBit, 0, 0};

Record setCurrent(Address value) { return {1, 0, value}; }
Record setHeld(Address value) { return {6, 0, value}; }
Record setLink(Address node, Address value) { return {3, node + offsetof(Node, next), value}; }
Record release(Address node) { return {kReleaseSite, node, 0}; }
Record allocate(Address node) { return {observe::kAllocationSite, node, sizeof(Node)}; }
Record read(Address address) { return {5, address, 0}; }

struct Case {
    std::string name;
    std::vector<std::int32_t> values;  // the list the one root holds
    // The records, made from the list's nodes' addresses.
    std::function<std::vector<Record>(const std::vector<Address>&)> records;
    std::vector<std::string> words;  // each moment's, in order, after "Line N of list/walk.cpp, "
    std::vector<std::string> lostAtEnd;
    observe::Stop stop = observe::Stop::None;  // where the run's last record stopped it, why
};

// The run those records make, as the recorder makes it from an observer's log.
struct Recorded {
    explicit Recorded(const Case& row) : list(row.values) {
        for (const Node* node : test::nodesOf(list.head)) {
            nodes.push_back(observe::addressOf(node));
        }
        nodes.push_back(observe::addressOf(spare.head));
        log = row.records(nodes);
        observe::Recorder recorder(observe::Observation{{&count, log.data()}, &*table, nullptr});
        recorder.useRoots({{"list", false}});
        recorder.head(0) = list.head;
        recorder.begin(observe::StepKind::Reversal, "walk(list)", 0);
        count = static_cast<std::uint32_t>(log.size());
        if (row.stop == observe::Stop::None) {
            recorder.end();
            run = recorder.finish();
        } else {
            run = recorder.finishStopped(row.stop);
        }
    }

    std::optional<observe::SiteTable> table = observe::parseSiteTable(kTable);
    test::OwnedList list;
    test::OwnedList spare{{9}};  // a node the records may allocate: no list holds it
    std::vector<Address> nodes;  // the list's, then the spare one
    std::vector<Record> log;
    std::uint32_t count = 0;
    observe::Run run;
};

std::string wordsAt(const Recorded& recorded, std::size_t write) {
    const observe::Step& step = recorded.run.steps.front();
    const std::string words = draw::writeWords(
        observe::momentAt(recorded.run, step, write, *recorded.table), *recorded.table);
    const std::string lead = "Line ";
    const std::size_t after = words.find(" of list/walk.cpp, ");
    return words.starts_with(lead) && after != std::string::npos
               ? words.substr(lead.size(), after - lead.size()) + ", " +
                     words.substr(after + std::string(" of list/walk.cpp, ").size())
               : words;
}

const std::vector<Case> kCases = {
    {"LinkSetToNullLosesWhatItLedTo",
     {1, 2, 3},
     [](const std::vector<Address>& n) {
         return std::vector<Record>{kEnterWalk, setLink(n[0], 0)};
     },
     {"7, in walk: the link of 1 now points at null; 2 and 3 are lost: nothing points at them."},
     {"2", "3"}},
    {"LostNodeReachedAgainByALink",
     {1, 2},
     [](const std::vector<Address>& n) {
         return std::vector<Record>{kEnterWalk, setLink(n[0], 0), setLink(n[0], n[1])};
     },
     {"7, in walk: the link of 1 now points at null; 2 is lost: nothing points at it.",
      "7, in walk: the link of 1 now points at 2."},
     {}},
    {"ReleaseLosesWhatItsLinkLedTo",
     {1, 2},
     [](const std::vector<Address>& n) {
         return std::vector<Record>{kEnterWalk, kCallFree, release(n[0])};
     },
     {"9, in walk: 1 is released; list still holds its address; 2 is lost: nothing points at it."},
     {"2"}},
    {"ReleaseOfANodeALinkStillReaches",
     {1, 2},
     [](const std::vector<Address>& n) {
         return std::vector<Record>{kEnterWalk, kCallFree, release(n[1])};
     },
     {"9, in walk: 2 is released; the link of 1 still holds its address."},
     {}},
    {"ReturnLosesWhatOnlyItsVariablesHeld",
     {1, 2, 3},
     [](const std::vector<Address>& n) {
         return std::vector<Record>{kEnterWalk, setCurrent(n[1]), setLink(n[0], 0),
                                    kLeaveWalk, kEnterInner,      setHeld(n[0])};
     },
     {"5, in walk: current now points at 2.", "7, in walk: the link of 1 now points at null.",
      "12, in walk: walk returns, and current goes with it; 2 and 3 are lost: nothing points at "
      "them.",
      "16, in inner: held now points at 1."},
     {"2", "3"}},
    {"ReturnedNodeStoredByTheCaller",
     {1, 2},
     [](const std::vector<Address>& n) {
         return std::vector<Record>{kEnterWalk,       kEnterInner, setHeld(n[1]),
                                    setLink(n[0], 0), kLeaveInner, setCurrent(n[1])};
     },
     {"16, in inner: held now points at 2.", "7, in walk: the link of 1 now points at null.",
      "5, in walk: current now points at 2."},
     {}},
    {"ReadsOfANewNodeNeverWritten",
     {1},
     [](const std::vector<Address>& n) {
         return std::vector<Record>{kEnterWalk,
                                    allocate(n[1]),
                                    setCurrent(n[1]),
                                    read(n[1]),
                                    {3, n[1] + offsetof(Node, data), 4},
                                    read(n[1] + offsetof(Node, next))};
     },
     {"5, in walk: current now points at a new node, not yet written.",
      "8, in walk: a read of the value of ?, which nothing has written: it holds whatever the "
      "memory held (0xbebebebe on this page, as under AddressSanitizer).",
      "7, in walk: the new node's value is now 4.",
      "8, in walk: a read of the link of 4, which nothing has written: it holds whatever the "
      "memory held (0xbebebebe on this page, as under AddressSanitizer)."},
     {}},
    {"StoreIntoAReleasedNodeStopped",
     {1, 2},
     [](const std::vector<Address>& n) {
         return std::vector<Record>{
             kEnterWalk, kCallFree, release(n[1]), {3 | kStopBit, n[1] + offsetof(Node, next), 0}};
     },
     {"9, in walk: 2 is released; the link of 1 still holds its address.",
      "7, in walk: the run stops at a write of 2, which was released at line 9 of "
      "list/walk.cpp: its memory is no node any more."},
     {}},
    {"SecondReleaseStopped",
     {1},
     [](const std::vector<Address>& n) {
         return std::vector<Record>{
             kEnterWalk, kCallFree, release(n[0]), kCallFree, {kReleaseSite, n[0], kStopBit}};
     },
     {"9, in walk: 1 is released; list still holds its address.",
      "9, in walk: the run stops at a second release of 1, which a native run's allocator may "
      "not survive."},
     {}},
    {"ReleaseOfNoNodeStopped",
     {1},
     [](const std::vector<Address>&) {
         return std::vector<Record>{kEnterWalk, kCallFree, {kReleaseSite, 0x2000, kStopBit}};
     },
     {"9, in walk: the run stops at a release of memory that is no node."},
     {}},
};

class ObservedMistake : public ::testing::TestWithParam<Case> {};

TEST_P(ObservedMistake, SaysEachMomentAndLosesWhatItLoses) {
    const Case& row = GetParam();
    const Recorded recorded(row);
    ASSERT_EQ(recorded.run.steps.size(), 1U);
    const observe::Step& step = recorded.run.steps.front();
    std::vector<std::string> said;
    for (std::size_t write = 0; write < step.writes.size(); ++write) {
        said.push_back(wordsAt(recorded, write));
    }
    EXPECT_EQ(said, row.words);
    std::vector<std::string> lost;
    for (const Address node : observe::lostNodes(step.replayed)) {
        lost.push_back(draw::nameOf(step.replayed, node));
    }
    EXPECT_EQ(lost, row.lostAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ObservedMistake, ::testing::ValuesIn(kCases), test::CaseName());

// An access the observer stopped through an address in null's page, the first 4,096 bytes, is
// told as a read through null; one just past it is an address that is no node.
TEST(ObservedStop, TellsNullsPageFromWhatLiesPastIt) {
    for (const Address address : {Address{0}, Address{4}, Address{4095}, Address{4096}}) {
        const Case row{
            "Read",
            {1},
            [address](const std::vector<Address>&) {
                return std::vector<Record>{kEnterWalk, setCurrent(0), {5 | kStopBit, address, 0}};
            },
            {},
            {}};
        const Recorded recorded(row);
        const std::string words = wordsAt(recorded, 1);
        if (address < 4096) {
            EXPECT_EQ(words,
                      "8, in walk: the run stops at a read through null (current is null), where "
                      "a native run would crash.")
                << address;
        } else {
            EXPECT_EQ(words,
                      "8, in walk: the run stops at a read at 0x00001000, which is no node of the "
                      "list code's, nor its stack, where a native run would crash or corrupt "
                      "memory.");
        }
    }
}

// A run stopped at the record bound names the loop that went on by the lines of the function that
// never returned over its last writes, not those of its own calls of itself that did: here walk
// went round its line 7, calling walk, which set current at line 5 and returned, each round.
TEST(ObservedStop, NamesTheLoopByTheFrameThatDidNotReturn) {
    const Case row{"Bound",
                   {1, 2},
                   [](const std::vector<Address>& n) {
                       std::vector<Record> records{kEnterWalk};
                       for (int round = 0; round < 3; ++round) {
                           records.insert(records.end(), {kEnterWalk, setCurrent(n[1]), kLeaveWalk,
                                                          setLink(n[0], n[1])});
                       }
                       return records;
                   },
                   {},
                   {},
                   observe::Stop::Bound};
    const Recorded recorded(row);
    EXPECT_EQ(draw::stopWords(recorded.run, *recorded.table, 13),
              "The run stopped: the list code made 13 reads, writes and calls, the most the page "
              "records, and went on round a loop of walk, at line 7 of list/walk.cpp.");
}

}  // namespace
