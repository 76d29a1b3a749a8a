#include "observe/moment.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "draw/words.hpp"
#include "observe/trace.hpp"
#include "tests/list_helpers.hpp"

// The replay of records over a moment, with a table and records made here for nodes made here:
// what each kind of record changes in the moment, and what it says the record wrote.
namespace {

// One function, `walk`, with a node variable `current` (frame offset 4, the whole function) and
// `following` in a block; site 1 stores `current`, site 2 `following`, site 3 through a pointer,
// site 4 is the copy of a parameter on entry, site 5 loads through a pointer; logs 1 and 2 are the
// entry and the exit, and log 3 the call of free at line 9.
constexpr const char* kTable =
    "function 0 walk list/walk.cpp 3 12\n"
    "variable 0 0 current node 0 0\n"
    "variable 1 0 following node 100 200\n"
    "variable 2 0 value value 0 0\n"
    "entry 1 0\n"
    "exit 2 0\n"
    "store 1 0 5 50 0 0\n"
    "store 2 0 6 150 1 0\n"
    "store 3 0 7 160 - 0\n"
    "store 4 0 3 10 2 1\n"
    "load 5 0 8 170\n"
    "release 3 0 9\n";

std::uintptr_t at(const Node* node) { return observe::addressOf(node); }

using Addresses = std::vector<observe::Address>;

// A variable of a frame as the moment holds it: its number in the table and its value.
using Held = std::pair<std::size_t, std::uintptr_t>;

class Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(parsed.has_value());
        moment = observe::snapshot(
            {{"list", observe::addressOf(&head), observe::addressOf(head), false, false}});
    }
    void TearDown() override { freeNodes(head); }

    const observe::Written& apply(std::uint32_t site, std::uintptr_t address,
                                  std::uintptr_t value = 0) {
        return observe::apply(moment, {site, address, value}, *parsed);
    }

    // The nodes from the list's root, or from `first`, along the links the moment holds.
    [[nodiscard]] Addresses chain() const {
        return observe::chainFrom(moment, moment.roots[0].value);
    }
    [[nodiscard]] Addresses chain(const Node* first) const {
        return observe::chainFrom(moment, at(first));
    }

    // The variables in scope in the innermost frame, each with what it holds.
    [[nodiscard]] std::vector<Held> live() const {
        std::vector<Held> held;
        for (const observe::VariableState& state :
             observe::liveVariables(moment.frames.back(), *parsed)) {
            held.emplace_back(state.variable, state.value);
        }
        return held;
    }

    std::optional<observe::SiteTable> parsed = observe::parseSiteTable(kTable);
    Node* head = test::makeChain({1, 2, 3});
    observe::Moment moment;
};

// The variables of the table, by number.
constexpr std::size_t kCurrent = 0;
constexpr std::size_t kFollowing = 1;
constexpr std::size_t kValue = 2;

TEST_F(Replay, ReadsTheListsFromTheRealNodes) {
    EXPECT_EQ(chain(), (Addresses{at(head), at(head->next), at(head->next->next)}));
    EXPECT_EQ(moment.nodes.size(), 3U);
    for (const Node* node = head; node != nullptr; node = node->next) {
        const observe::NodeState& state = moment.nodes.at(at(node));
        EXPECT_EQ(state.data, node->data);
        EXPECT_EQ(state.next, at(node->next));
        EXPECT_TRUE(state.dataKnown && state.nextKnown && !state.made && !state.released);
    }
    EXPECT_TRUE(moment.frames.empty());
}

TEST_F(Replay, FollowsEntriesVariablesAndExits) {
    EXPECT_EQ(apply(1 | observe::kLogBit, 0).effect, observe::Effect::None);
    ASSERT_EQ(moment.frames.size(), 1U);
    EXPECT_EQ(apply(4, 0, 7).effect, observe::Effect::Entry)
        << "a parameter's copy is no write of the code";
    const observe::Written& first = apply(1, 0, at(head));
    EXPECT_EQ(first.effect, observe::Effect::Variable);
    EXPECT_EQ(first.site, 1U);
    EXPECT_EQ(first.frame, 0U);
    EXPECT_EQ(first.variable, kCurrent);
    EXPECT_EQ(first.value, at(head));
    EXPECT_FALSE(first.knownBefore) << "current held nothing before";
    EXPECT_EQ(live(), (std::vector<Held>{{kValue, 7}, {kCurrent, at(head)}}));
    EXPECT_EQ(chain().size(), 3U) << "a variable's store changes no list";
    const observe::Written& moved = apply(1, 0, at(head->next));
    EXPECT_EQ(moved.effect, observe::Effect::Variable);
    EXPECT_TRUE(moved.knownBefore);
    EXPECT_EQ(moved.before, at(head));
    EXPECT_EQ(moment.nodes.at(observe::addressOf(head)).passedBy, (std::vector<std::size_t>{0}))
        << "current held 1 and moved on";
    EXPECT_EQ(draw::callStack(moment, *parsed), "walk");
    EXPECT_EQ(apply(2 | observe::kLogBit, 0).effect, observe::Effect::None);
    EXPECT_TRUE(moment.frames.empty());
    EXPECT_EQ(moment.written.effect, observe::Effect::None)
        << "the moment keeps what its last record wrote, and an exit writes nothing";
}

TEST_F(Replay, KeepsAVariableOfABlockOnlyWhileTheFunctionIsInIt) {
    apply(1 | observe::kLogBit, 0);
    apply(2, 0, at(head));
    EXPECT_EQ(live(), (std::vector<Held>{{kFollowing, at(head)}}));
    apply(5, at(head));  // a load at code offset 170, in the block
    EXPECT_EQ(live(), (std::vector<Held>{{kFollowing, at(head)}}));
    apply(1, 0, 0);  // a store at code offset 50, out of it
    EXPECT_EQ(live(), (std::vector<Held>{{kCurrent, 0}}));
}

TEST_F(Replay, ChangesLinksAndRootsAsTheStoresChangedTheMemory) {
    apply(1 | observe::kLogBit, 0);
    Node* const second = head->next;
    Node* const third = second->next;
    // The first node's link to null: the rest of the list is still there, reached by no root.
    const observe::Written& link = apply(3, at(head) + offsetof(Node, next), 0);
    EXPECT_EQ(link.effect, observe::Effect::Next);
    EXPECT_EQ(link.address, at(head)) << "the node whose link it wrote";
    EXPECT_EQ(link.value, 0U);
    EXPECT_TRUE(link.knownBefore);
    EXPECT_EQ(link.before, at(second));
    EXPECT_EQ(chain(), (Addresses{at(head)}));
    EXPECT_EQ(chain(second), (Addresses{at(second), at(third)}));
    EXPECT_TRUE(moment.nodes.at(observe::addressOf(head)).nextSetInStep);
    EXPECT_FALSE(moment.nodes.at(observe::addressOf(second)).nextSetInStep);
    // The root to the third node.
    const observe::Written& root = apply(3, observe::addressOf(&head), at(third));
    EXPECT_EQ(root.effect, observe::Effect::Head);
    EXPECT_EQ(root.address, observe::addressOf(&head));
    EXPECT_EQ(root.before, at(head));
    EXPECT_TRUE(moment.roots[0].setInStep);
    EXPECT_EQ(chain(), (Addresses{at(third)}));
    EXPECT_EQ(chain(head), (Addresses{at(head)}));
    EXPECT_EQ(chain(second), (Addresses{at(second), at(third)}));
    EXPECT_TRUE(live().empty());
}

TEST_F(Replay, MeetsANewNodeAndTellsWhenItWasReleased) {
    Node* made = createNode(9);
    apply(1 | observe::kLogBit, 0);
    // An address the list code never allocated is no node, whatever holds it.
    apply(1, 0, 0xbebebebeU);
    EXPECT_FALSE(moment.nodes.contains(0xbebebebeU));
    EXPECT_EQ(draw::writeWords(moment, *parsed),
              "Line 5 of list/walk.cpp, in walk: current now holds an address that is no node's.");
    apply(observe::kAllocationSite, at(made), sizeof(Node));
    EXPECT_FALSE(moment.nodes.contains(at(made)))
        << "a block is a node once the list code holds it";
    apply(1, 0, at(made));
    const observe::NodeState& state = moment.nodes.at(observe::addressOf(made));
    EXPECT_TRUE(state.made);
    EXPECT_FALSE(state.dataKnown) << "nothing of it is written yet";
    EXPECT_FALSE(state.nextKnown);
    EXPECT_EQ(draw::nameOf(moment, observe::addressOf(made)), "?");
    const observe::Written& value = apply(3, at(made), 9);
    EXPECT_EQ(value.effect, observe::Effect::Data);
    EXPECT_EQ(value.address, at(made));
    EXPECT_EQ(value.value, 9U);
    EXPECT_FALSE(value.knownBefore);
    EXPECT_EQ(state.data, 9);
    EXPECT_EQ(draw::nameOf(moment, observe::addressOf(made)), "9");
    EXPECT_EQ(draw::writeWords(moment, *parsed),
              "Line 7 of list/walk.cpp, in walk: the new node's value is now 9.");
    // A node's value written again is no new node's: it is told by the value it held.
    apply(3, at(made), 10);
    EXPECT_EQ(draw::writeWords(moment, *parsed),
              "Line 7 of list/walk.cpp, in walk: the value of 9 is now 10.");
    apply(3, at(head), 40);
    EXPECT_EQ(draw::writeWords(moment, *parsed),
              "Line 7 of list/walk.cpp, in walk: the value of 1 is now 40.");
    apply(3, at(head), 1);
    EXPECT_EQ(apply(3 | observe::kLogBit, 0).effect, observe::Effect::None)
        << "the call of free writes nothing itself";
    const observe::Written& released = apply(observe::kReleaseSite, at(made));
    EXPECT_EQ(released.effect, observe::Effect::Release) << "the release it makes is a moment";
    EXPECT_EQ(released.site, 3U) << "told by its call's log, whose line the table gives";
    EXPECT_EQ(released.address, at(made));
    EXPECT_EQ(parsed->log(released.site)->line, 9);
    EXPECT_TRUE(moment.nodes.at(observe::addressOf(made)).released);
    EXPECT_EQ(chain(), (Addresses{at(head), at(head->next), at(head->next->next)}))
        << "the list is as it was";
    EXPECT_EQ(live(), (std::vector<Held>{{kCurrent, at(made)}}))
        << "current still holds the released node";
    // A release whose call the table does not know is no moment, but the node is gone all the same.
    Node* other = createNode(8);
    apply(observe::kAllocationSite, at(other), sizeof(Node));
    apply(1, 0, at(other));
    EXPECT_EQ(apply(observe::kReleaseSite, at(other)).effect, observe::Effect::None);
    EXPECT_TRUE(moment.nodes.at(observe::addressOf(other)).released);
    freeNodes(other);
    freeNodes(made);
}

// The table the page carries writes a climbing number as what it adds to the same field of the
// row of its kind before.
TEST(SiteTable, ReadsANumberWrittenAsWhatItAddsToTheRowBefore) {
    const auto compact = observe::parseSiteTable(
        "function 0 walk list/walk.cpp 3 12\n"
        "function +1 inner list/walk.cpp +11 +8\n"
        "variable 0 0 current node 0 0\n"
        "variable +1 +1 held node +0 +0\n"
        "store 1 0 5 50 0 0\n"
        "store +5 +1 +11 +10 +1 +0\n"
        "load 7 0 8 170\n");
    ASSERT_TRUE(compact.has_value());
    ASSERT_EQ(compact->functions.size(), 2U);
    EXPECT_EQ(compact->functions[1].name, "inner");
    EXPECT_EQ(compact->functions[1].firstLine, 14);
    EXPECT_EQ(compact->functions[1].lastLine, 20);
    EXPECT_EQ(compact->variables[1].function, 1U);
    const observe::SiteInfo* store = compact->site(6);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->function, 1U);
    EXPECT_EQ(store->line, 16);
    EXPECT_EQ(store->codeOffset, 60U);
    EXPECT_EQ(store->variable, std::optional<std::size_t>(1));
    // A row of its kind must come before, with a number in that field.
    EXPECT_FALSE(observe::parseSiteTable("function +1 walk list/walk.cpp 3 12").has_value());
    EXPECT_FALSE(observe::parseSiteTable("function 0 walk w.cpp 1 2\n"
                                         "variable 0 0 current node 0 0\n"
                                         "store 1 0 5 50 - 0\n"
                                         "store +1 0 5 50 +1 0")
                     .has_value());
}

TEST(SiteTable, RefusesARowThatIsNotOfItsForms) {
    const std::vector<std::string> rows = {
        "function 1 walk list/walk.cpp 3 12",  // not the next index
        "function 0 walk list/walk.cpp three 12",
        "variable 0 5 current node 0 0",  // no such function
        "store 1 0 5 50 9 0",             // no such variable
        "store 1 0 5 50 - 2",
        "load 1 0 5",
        "exit 2147483648 0",  // a number with the log bit
        "release 3 0",        // no line
        "release 3 0 nine",
        "call 1 0",
    };
    for (const std::string& row : rows) {
        const std::string text =
            row.starts_with("function") ? row : "function 0 walk w.cpp 1 2\n" + row;
        EXPECT_FALSE(observe::parseSiteTable(text).has_value()) << row;
    }
    EXPECT_TRUE(observe::parseSiteTable(kTable).has_value());
    EXPECT_TRUE(observe::parseSiteTable("").has_value());
}

}  // namespace
