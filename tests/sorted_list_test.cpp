/*
 * Checks the sorted list on its real nodes: inserting, printing and freeing. Insertion is checked
 * twice, by the values in order and by node identity, since only the addresses show where a new
 * node lands among equal values. Printing is checked by the bytes written and by the list being
 * the same nodes afterwards.
 */
#include "weave/sorted_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/case_name.hpp"
#include "tests/list_helpers.hpp"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct InsertSequenceCase {
    const char* name;
    std::vector<std::int32_t> inserted;  // into an empty list, in this order
    std::vector<std::int32_t> expected;
};

class InsertSequence : public ::testing::TestWithParam<InsertSequenceCase> {};

// Inserts one by one through the address of the head, so the head may change with any insertion,
// as it does in the Descending case.
TEST_P(InsertSequence, KeepsValuesAscending) {
    test::OwnedList list({});
    for (const std::int32_t value : GetParam().inserted) {
        weave::insertNode(&list.head, value);
    }
    EXPECT_EQ(test::valuesOf(list.head), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertSequence,
    ::testing::Values(
        InsertSequenceCase{"OneValue", {42}, {42}},
        InsertSequenceCase{"Duplicates", {5, 5, 3, 5}, {3, 5, 5, 5}},
        InsertSequenceCase{"Descending", {3, 2, 1, 0, -1}, {-1, 0, 1, 2, 3}},
        InsertSequenceCase{
            "Extremes", {0, kMax, kMin, -1, kMax, kMin}, {kMin, kMin, -1, 0, kMax, kMax}},
        InsertSequenceCase{"MergeDriverListA", {0, 12, 36, 89, 100}, {0, 12, 36, 89, 100}}),
    test::CaseName{});

// Where exactly one inserted node lands, by identity: the existing nodes keep their order and
// the new node stands at `newPosition`.
struct PlacementCase {
    const char* name;
    std::vector<std::int32_t> existing;
    std::int32_t value;
    std::size_t newPosition;
};

class InsertPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(InsertPlacement, PutsTheNewNodeAtItsPlaceAndKeepsTheOthers) {
    const PlacementCase& param = GetParam();
    test::OwnedList list(param.existing);
    // Taken before the insertion, as these addresses are what tells the old nodes from the new one
    // afterwards.
    std::vector<const Node*> expected = test::nodesOf(list.head);

    weave::insertNode(&list.head, param.value);

    const std::vector<const Node*> after = test::nodesOf(list.head);
    // With one node more than before, every `newPosition` from 0 to the old length is a valid
    // index below.
    ASSERT_EQ(after.size(), expected.size() + 1);
    const Node* inserted = after[param.newPosition];
    EXPECT_EQ(std::find(expected.begin(), expected.end(), inserted), expected.end())
        << "the node at the expected place is not the new one";
    EXPECT_EQ(inserted->data, param.value);
    // Puts the new address into the old order and compares the whole chain. For 20 into {0, 12,
    // 36} at position 2, that is the old 0, the old 12, the new node and the old 36.
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(param.newPosition), inserted);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(list.head, after.front());
}

// The rows for equal values pin down an uneven rule. A value equal to the first node goes right
// behind it, so 5 into {5, 5, 5} lands at 1; a value equal only to later nodes goes before them,
// so 5 into {1, 5, 5, 7} lands at 1 as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertPlacement,
    ::testing::Values(PlacementCase{"IntoEmptyList", {}, 9, 0},
                      PlacementCase{"BelowALeadingZero", {0, 12}, -1, 0},
                      PlacementCase{"BelowTheFirstOfEqualValues", {5, 5}, 4, 0},
                      PlacementCase{"EqualToTheFirstGoesRightAfterIt", {5, 5, 5}, 5, 1},
                      PlacementCase{"EqualToALaterValueGoesBeforeTheEqualRun", {1, 5, 5, 7}, 5, 1},
                      PlacementCase{"EqualToTheLastGoesBeforeIt", {1, 2, 9}, 9, 2},
                      PlacementCase{"BetweenTwoValues", {0, 12, 36}, 20, 2},
                      PlacementCase{"AboveEveryValueIsAppended", {0, 12, 36}, 37, 3},
                      PlacementCase{"MostNegativeBecomesFirst", {kMin + 1, kMax}, kMin, 0},
                      PlacementCase{"MostPositiveIsAppended", {kMin, kMax - 1}, kMax, 2}),
    test::CaseName{});

struct PrintCase {
    const char* name;
    std::vector<std::int32_t> values;
    const char* expected;
};

class PrintSortedList : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintSortedList, WritesEachValueAndASpaceThenANewline) {
    test::OwnedList list(GetParam().values);
    const std::vector<const Node*> before = test::nodesOf(list.head);
    // printList takes the address of the head and so could move it; the head and the nodes are
    // compared with their state before the call.
    Node* const headBefore = list.head;

    const std::string bytes =
        test::captureOutput([&](std::FILE* out) { weave::printList(&list.head, out); });

    EXPECT_EQ(bytes, GetParam().expected);
    EXPECT_EQ(list.head, headBefore);
    EXPECT_EQ(test::nodesOf(list.head), before);
    EXPECT_EQ(test::valuesOf(list.head), GetParam().values);
}

// The space follows every value, the last one included, so {0, 12} gives "0 12 \n" and an empty
// list just the newline.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintSortedList,
    ::testing::Values(PrintCase{"Empty", {}, "\n"}, PrintCase{"LeadingZero", {0, 12}, "0 12 \n"},
                      PrintCase{"Extremes", {kMin, -1, 0, kMax}, "-2147483648 -1 0 2147483647 \n"}),
    test::CaseName{});

// The first call must set the head to null, and the second then starts from an empty list; a head
// left as it was would have its nodes freed twice.
TEST(FreeList, ClearsTheHeadAndASecondCallIsHarmless) {
    Node* head = test::makeChain({0, 1, 2});
    weave::freeList(&head);
    EXPECT_EQ(head, nullptr);
    weave::freeList(&head);
    EXPECT_EQ(head, nullptr);
}

}  // namespace
