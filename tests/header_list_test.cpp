/*
 * Checks building, printing and reversing a list that starts with a header node, each as a
 * parameterised suite with one row per case. The build suite runs buildList and compares the nodes
 * with the log of allocations. The print and reverse suites make their lists with HeaderList
 * instead, so their results do not depend on buildList. Lists are compared by node address as well
 * as by value, which tells relinked nodes from nodes whose values were merely rewritten.
 */
#include "turnabout/header_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/allocation_log.hpp"
#include "tests/case_name.hpp"
#include "tests/list_helpers.hpp"

namespace {

using Values = std::vector<std::int32_t>;

// A header node holding `headerValue`, followed by one element per value.
struct HeaderList {
    Node* header;

    HeaderList(std::int32_t headerValue, const Values& elements) : header(createNode(headerValue)) {
        header->next = test::makeChain(elements);
    }
    // The destructor frees the nodes, so a second object holding the same header would free them
    // twice.
    HeaderList(const HeaderList&) = delete;
    HeaderList& operator=(const HeaderList&) = delete;
    HeaderList(HeaderList&&) = delete;
    HeaderList& operator=(HeaderList&&) = delete;
    ~HeaderList() { turnabout::freeList(header); }

    // The element nodes in list order, without the header. They are read anew at each call, so the
    // result shows the links as they are then.
    [[nodiscard]] std::vector<const Node*> elements() const { return test::nodesOf(header->next); }
};

struct BuildCase {
    const char* name;
    Values values;
};

class BuildHeaderList : public ::testing::TestWithParam<BuildCase> {};

// Each node is linked on as it is made, so the list holds the nodes in the order they were
// allocated: the header first.
TEST_P(BuildHeaderList, MakesAHeaderOfZeroThenOneNodePerValueInOrder) {
    Node* header = nullptr;
    const std::vector<const void*> made =
        test::allocationsDuring([&] { header = turnabout::buildList(GetParam().values); });

    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->data, 0);
    EXPECT_EQ(test::valuesOf(header->next), GetParam().values);
    std::vector<const Node*> nodes{header};
    const std::vector<const Node*> elements = test::nodesOf(header->next);
    nodes.insert(nodes.end(), elements.begin(), elements.end());
    // The log holds the blocks that the project's code got from malloc during the call, so
    // equality also shows that nothing besides the nodes was allocated: four values give five
    // blocks.
    EXPECT_EQ(std::vector<const void*>(nodes.begin(), nodes.end()), made);
    turnabout::freeList(header);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildHeaderList,
    ::testing::Values(BuildCase{"HeaderAlone", {}}, BuildCase{"FourValues", {1, 2, 3, 4}},
                      BuildCase{"EqualValuesAndExtremes",
                                {std::numeric_limits<std::int32_t>::min(), 0, 0,
                                 std::numeric_limits<std::int32_t>::max()}}),
    test::CaseName{});

struct PrintCase {
    const char* name;
    // A value other than 0, such as 77, would show up in the output if the header were printed as
    // an element.
    std::int32_t headerValue;
    Values elements;
    const char* expected;
};

class PrintHeaderList : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintHeaderList, WritesTheElementsButNeverTheHeader) {
    const HeaderList list(GetParam().headerValue, GetParam().elements);
    const std::vector<const Node*> before = list.elements();

    const std::string bytes =
        test::captureOutput([&](std::FILE* out) { turnabout::printList(list.header, out); });

    EXPECT_EQ(bytes, GetParam().expected);
    EXPECT_EQ(list.elements(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintHeaderList,
                         ::testing::Values(PrintCase{"HeaderAlone", 0, {}, "\n"},
                                           PrintCase{"FourElements", 0, {1, 2, 3, 4}, "1 2 3 4 \n"},
                                           PrintCase{"HeaderValueIsNotWritten", 77, {-5}, "-5 \n"},
                                           PrintCase{"Extremes",
                                                     -1,
                                                     {std::numeric_limits<std::int32_t>::max(),
                                                      std::numeric_limits<std::int32_t>::min()},
                                                     "2147483647 -2147483648 \n"}),
                         test::CaseName{});

struct ReverseCase {
    const char* name;
    Values elements;
};

class ReverseList : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(ReverseList, RelinksTheSameNodesInReverseBehindTheSameHeader) {
    HeaderList list(41, GetParam().elements);
    Node* const header = list.header;
    std::vector<const Node*> expected = list.elements();
    // Copied before `expected` is reversed, for the check after the second reversal.
    const std::vector<const Node*> original = expected;
    std::reverse(expected.begin(), expected.end());

    EXPECT_EQ(turnabout::reverseList(header), header);
    // Swapping values between nodes that stay in place would fail here: for {1, 2} the second node
    // must now come first.
    EXPECT_EQ(list.elements(), expected);
    // No case has 41 among its elements, so a header that took part in the reversal would show.
    EXPECT_EQ(header->data, 41);
    Values reversedValues = GetParam().elements;
    std::reverse(reversedValues.begin(), reversedValues.end());
    EXPECT_EQ(test::valuesOf(header->next), reversedValues);

    // Reversing again must bring back the first order, which also runs the function on a list it
    // has relinked itself.
    EXPECT_EQ(turnabout::reverseList(header), header);
    EXPECT_EQ(list.elements(), original);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReverseList,
                         ::testing::Values(ReverseCase{"HeaderAlone", {}},
                                           ReverseCase{"OneElement", {7}},
                                           ReverseCase{"TwoElements", {1, 2}},
                                           ReverseCase{"FourElements", {1, 2, 3, 4}},
                                           ReverseCase{"EqualValues", {3, 3, 3}}),
                         test::CaseName{});

}  // namespace
