#include "turnabout/header_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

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
    HeaderList(const HeaderList&) = delete;
    HeaderList& operator=(const HeaderList&) = delete;
    HeaderList(HeaderList&&) = delete;
    HeaderList& operator=(HeaderList&&) = delete;
    ~HeaderList() { turnabout::freeList(header); }

    [[nodiscard]] std::vector<const Node*> elements() const { return test::nodesOf(header->next); }
};

struct PrintCase {
    const char* name;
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
    const std::vector<const Node*> original = expected;
    std::reverse(expected.begin(), expected.end());

    EXPECT_EQ(turnabout::reverseList(header), header);
    EXPECT_EQ(list.elements(), expected);
    EXPECT_EQ(header->data, 41);
    Values reversedValues = GetParam().elements;
    std::reverse(reversedValues.begin(), reversedValues.end());
    EXPECT_EQ(test::valuesOf(header->next), reversedValues);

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
