#include "weave/merge.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/allocation_log.hpp"
#include "tests/case_name.hpp"
#include "tests/list_helpers.hpp"

namespace {

using Values = std::vector<std::int32_t>;

struct MergeCase {
    const char* name;
    std::optional<Values> first;  // nullopt: a null head pointer
    std::optional<Values> second;
    Values result;
    Values expected;
};

test::OwnedList listFrom(const std::optional<Values>& values) {
    return test::OwnedList(values.value_or(Values{}));
}

class MergeLists : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeLists, CopiesTheValuesAfterEachFirstNodeIntoTheResult) {
    const MergeCase& param = GetParam();
    test::OwnedList first = listFrom(param.first);
    test::OwnedList second = listFrom(param.second);
    test::OwnedList result(param.result);
    const std::vector<const Node*> firstNodes = test::nodesOf(first.head);
    const std::vector<const Node*> secondNodes = test::nodesOf(second.head);
    const std::vector<const Node*> resultNodesBefore = test::nodesOf(result.head);

    weave::mergeLists(&first.head, &second.head, &result.head);

    EXPECT_EQ(test::valuesOf(result.head), param.expected);
    // The inputs are untouched, node for node and value for value.
    EXPECT_EQ(test::nodesOf(first.head), firstNodes);
    EXPECT_EQ(test::valuesOf(first.head), param.first.value_or(Values{}));
    EXPECT_EQ(test::nodesOf(second.head), secondNodes);
    EXPECT_EQ(test::valuesOf(second.head), param.second.value_or(Values{}));
    // Copies, never shared nodes; the result's own nodes all stay.
    for (const Node* node : test::nodesOf(result.head)) {
        EXPECT_EQ(std::count(firstNodes.begin(), firstNodes.end(), node), 0);
        EXPECT_EQ(std::count(secondNodes.begin(), secondNodes.end(), node), 0);
    }
    const std::vector<const Node*> resultNodes = test::nodesOf(result.head);
    for (const Node* node : resultNodesBefore) {
        EXPECT_EQ(std::count(resultNodes.begin(), resultNodes.end(), node), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeLists,
    ::testing::Values(
        MergeCase{"DriverLists",
                  Values{0, 12, 36, 89, 100},
                  Values{0, 22, 43, 91, 112, 120},
                  {0},
                  {0, 12, 22, 36, 43, 89, 91, 100, 112, 120}},
        MergeCase{"FirstHoldsOnlyItsLeadingNode", Values{0}, Values{0, 3, 4}, {}, {3, 4}},
        MergeCase{"SecondHoldsOnlyItsLeadingNode", Values{0, 3, 4}, Values{0}, {}, {3, 4}},
        MergeCase{"FirstNodeIsSkippedByPosition", Values{12, 36}, Values{22, 43}, {}, {36, 43}},
        MergeCase{"EqualValuesAreAllCopied", Values{0, 5}, Values{0, 5}, {0}, {0, 5, 5}},
        MergeCase{"UnsortedInputsGiveASortedResult", Values{0, 9, 1}, Values{0, 4}, {}, {1, 4, 9}},
        MergeCase{"ExistingResultValuesStay",
                  Values{0, 2, 8},
                  Values{0, 5},
                  {1, 5, 9},
                  {1, 2, 5, 5, 8, 9}},
        MergeCase{"NullFirstContributesNothing", std::nullopt, Values{0, 7, 8}, {0}, {0, 7, 8}},
        MergeCase{"NullSecondContributesNothing", Values{0, 7, 8}, std::nullopt, {0}, {0, 7, 8}},
        MergeCase{"BothNullLeaveTheResult", std::nullopt, std::nullopt, {0, 1}, {0, 1}}),
    test::CaseName{});

// On a tie the merge takes the second input's value first. Which one it takes first changes the
// order of every value after it, so unsorted inputs show it: 5 from the second, 2, 5 from the
// first, 1 (the other way round it would be 5, 1, 5, 2). Each value becomes a node made by the
// sorted insertion, so the order in which the result's nodes were made is the order the merge took
// them.
TEST(MergeOrder, TakesTheSmallerValueFirstAndOnATieTheSecondInputsValue) {
    test::OwnedList first({0, 5, 1});
    test::OwnedList second({0, 5, 2});
    test::OwnedList result({});

    const std::vector<const void*> made = test::allocationsDuring(
        [&] { weave::mergeLists(&first.head, &second.head, &result.head); });

    Values valuesInOrderMade;
    for (const void* block : made) {
        valuesInOrderMade.push_back(static_cast<const Node*>(block)->data);
    }
    EXPECT_EQ(valuesInOrderMade, (Values{5, 2, 5, 1}));
    // The result by when each node was made: 1 last, 2 second, then the two 5s, the later-made one
    // (from the first input) in front of the earlier, as the sorted insertion places equal values.
    std::vector<std::ptrdiff_t> madeAt;
    for (const Node* node : test::nodesOf(result.head)) {
        madeAt.push_back(std::find(made.begin(), made.end(), node) - made.begin());
    }
    EXPECT_EQ(madeAt, (std::vector<std::ptrdiff_t>{3, 1, 2, 0}));
}

}  // namespace
