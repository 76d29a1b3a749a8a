/*
 * Checks the exact bytes writeValues sends to a stream. Each case's values go into a list,
 * captureOutput collects what is written for it, and the result must equal lineOf for the same
 * values. The boundary cases take their lengths from kValueChunkSize, so they follow that constant
 * when it changes.
 */
#include "output/write_values.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/case_name.hpp"
#include "tests/list_helpers.hpp"

namespace {

using Values = std::vector<std::int32_t>;

// Values of every length from 1 to 11 characters.
const Values kEveryLength{7,
                          -7,
                          123,
                          -123,
                          12345,
                          -12345,
                          1234567,
                          -1234567,
                          123456789,
                          -123456789,
                          std::numeric_limits<std::int32_t>::max(),
                          std::numeric_limits<std::int32_t>::min()};

// One round of kEveryLength is 76 characters and 12 spaces, 88 bytes, so 500 rounds make 44,000
// bytes before the newline.
Values repeated(const Values& values, std::size_t times) {
    Values all;
    for (std::size_t i = 0; i < times; ++i) {
        all.insert(all.end(), values.begin(), values.end());
    }
    return all;
}

// Values whose whole line, the newline included, is exactly `bytes` long: "1 " repeated, and one
// "10 " where the length asks for an odd count of value bytes.
Values valuesForALineOf(std::size_t bytes) {
    // For 8 bytes, 7 remain beside the newline: "10 " takes 3 and two "1 " take 4. For 9 bytes,
    // four "1 " fill the 8. `bytes` must not be 0 or 2, where the unsigned subtraction would wrap
    // to a huge count.
    const bool odd = (bytes - 1) % 2 != 0;
    // Parentheses choose the constructor taking a count and a value; braces would ask for a list
    // of two elements.
    Values values((bytes - 1 - (odd ? 3 : 0)) / 2, 1);
    if (odd) {
        values.push_back(10);
    }
    return values;
}

struct WriteCase {
    std::string name;
    Values values;
};

class WriteValues : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteValues, WritesEachValueAndASpaceThenANewline) {
    const test::OwnedList list(GetParam().values);
    const std::string bytes =
        test::captureOutput([&](std::FILE* out) { writeValues(list.head, out); });
    EXPECT_EQ(bytes, test::lineOf(GetParam().values));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteValues,
    ::testing::Values(WriteCase{"NoValues", {}},
                      WriteCase{"EveryLengthFromOneToElevenCharacters", kEveryLength},
                      WriteCase{"OneLessThanTheBuffer", valuesForALineOf(kValueChunkSize - 1)},
                      WriteCase{"ExactlyTheBuffer", valuesForALineOf(kValueChunkSize)},
                      WriteCase{"OneMoreThanTheBuffer", valuesForALineOf(kValueChunkSize + 1)},
                      WriteCase{"TwiceTheBuffer", valuesForALineOf(2 * kValueChunkSize)},
                      // 12 bytes each do not divide the buffer, so a value always meets its end.
                      WriteCase{"LongestValuesAcrossManyBuffers",
                                Values(1000, std::numeric_limits<std::int32_t>::min())},
                      WriteCase{"EveryLengthAcrossManyBuffers", repeated(kEveryLength, 500)}),
    test::CaseName{});

}  // namespace
