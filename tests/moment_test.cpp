#include "observe/moment.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw/layout.hpp"
#include "draw/words.hpp"
#include "observe/trace.hpp"
#include "tests/list_helpers.hpp"

// The replay of records over a moment, with a table and records made here for nodes made here:
// what each kind of record changes, and what the words and the layout make of it.
namespace {

// One function, `walk`, with a node variable `current` (frame offset 4, the whole function) and
// `following` in a block; site 1 stores `current`, site 2 `following`, site 3 through a pointer,
// site 4 is the copy of a parameter on entry, site 5 loads through a pointer; logs 1 and 2 are the
// entry and the exit.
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
    "load 5 0 8 170\n";

std::uintptr_t at(const Node* node) { return observe::addressOf(node); }

class Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(parsed.has_value());
        moment = observe::snapshot(
            {{"list", observe::addressOf(&head), observe::addressOf(head), false, false}});
    }
    void TearDown() override { freeNodes(head); }

    observe::Effect apply(std::uint32_t site, std::uintptr_t address, std::uintptr_t value = 0) {
        return observe::apply(moment, {site, address, value}, *parsed);
    }

    std::optional<observe::SiteTable> parsed = observe::parseSiteTable(kTable);
    Node* head = test::makeChain({1, 2, 3});
    observe::Moment moment;
};

TEST_F(Replay, ReadsTheListsFromTheRealNodes) {
    EXPECT_EQ(draw::textOf(moment, &*parsed), "list → 1 → 2 → 3 → null");
    EXPECT_EQ(moment.nodes.size(), 3U);
}

TEST_F(Replay, FollowsEntriesVariablesAndExits) {
    EXPECT_EQ(apply(1 | observe::kLogBit, 0), observe::Effect::None);
    ASSERT_EQ(moment.frames.size(), 1U);
    EXPECT_EQ(apply(4, 0, 7), observe::Effect::Entry)
        << "a parameter's copy is no write of the code";
    EXPECT_EQ(apply(1, 0, at(head)), observe::Effect::Variable);
    EXPECT_EQ(draw::textOf(moment, &*parsed),
              "list → 1 → 2 → 3 → null\nwalk: value = 7, current → 1");
    EXPECT_EQ(apply(1, 0, at(head->next)), observe::Effect::Variable);
    EXPECT_EQ(moment.nodes.at(observe::addressOf(head)).passedBy, (std::vector<std::size_t>{0}))
        << "current held 1 and moved on";
    EXPECT_EQ(draw::callStack(moment, *parsed), "walk");
    EXPECT_EQ(apply(2 | observe::kLogBit, 0), observe::Effect::None);
    EXPECT_TRUE(moment.frames.empty());
}

TEST_F(Replay, KeepsAVariableOfABlockOnlyWhileTheFunctionIsInIt) {
    apply(1 | observe::kLogBit, 0);
    apply(2, 0, at(head));
    EXPECT_EQ(draw::textOf(moment, &*parsed), "list → 1 → 2 → 3 → null\nwalk: following → 1");
    apply(5, at(head));  // a load at code offset 170, in the block
    EXPECT_EQ(draw::textOf(moment, &*parsed), "list → 1 → 2 → 3 → null\nwalk: following → 1");
    apply(1, 0, 0);  // a store at code offset 50, out of it
    EXPECT_EQ(draw::textOf(moment, &*parsed), "list → 1 → 2 → 3 → null\nwalk: current → null");
}

TEST_F(Replay, ChangesLinksAndRootsAsTheStoresChangedTheMemory) {
    apply(1 | observe::kLogBit, 0);
    // The first node's link to null: the rest of the list is still there, reached by no root.
    const std::uintptr_t link = at(head) + offsetof(Node, next);
    EXPECT_EQ(apply(3, link, 0), observe::Effect::Next);
    EXPECT_EQ(draw::textOf(moment, &*parsed),
              "list → 1 → null\nnot in a list: 2 → 3 → null\nwalk:");
    EXPECT_TRUE(moment.nodes.at(observe::addressOf(head)).nextSetInStep);
    // The root to the third node.
    EXPECT_EQ(apply(3, observe::addressOf(&head), at(head->next->next)), observe::Effect::Head);
    EXPECT_TRUE(moment.roots[0].setInStep);
    EXPECT_EQ(draw::textOf(moment, &*parsed),
              "list → 3 → null\nnot in a list: 1 → null; 2 → 3\nwalk:");
}

TEST_F(Replay, MeetsANewNodeAndTellsWhenItWasReleased) {
    Node* made = createNode(9);
    apply(1 | observe::kLogBit, 0);
    apply(1, 0, at(made));
    const observe::NodeState& state = moment.nodes.at(observe::addressOf(made));
    EXPECT_TRUE(state.made);
    EXPECT_FALSE(state.dataKnown) << "nothing of it is written yet";
    EXPECT_EQ(draw::nameOf(moment, observe::addressOf(made)), "?");
    EXPECT_EQ(apply(3, at(made), 9), observe::Effect::Data);
    EXPECT_EQ(draw::nameOf(moment, observe::addressOf(made)), "9");
    EXPECT_EQ(apply(observe::kReleaseSite, at(made)), observe::Effect::None);
    EXPECT_TRUE(moment.nodes.at(observe::addressOf(made)).released);
    EXPECT_EQ(draw::textOf(moment, &*parsed),
              "list → 1 → 2 → 3 → null\nfreed: 9\nwalk: current → 9");
    freeNodes(made);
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
