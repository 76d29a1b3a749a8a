/*
 * Feeds 3000 pseudo-random byte strings of 0 to 400 bytes to checkOperations and stops at the
 * first one for which it returns a failure message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/list_model.hpp"

namespace {

TEST(ListOperations, AgreeWithTheModelOnRandomSequences) {
    constexpr int kSequences = 3000;
    std::mt19937 random(20261221);  // fixed, so that every run checks the same sequences
    std::uniform_int_distribution<std::size_t> length(0, 400);
    // Drawn as int and narrowed afterwards, because the standard does not allow
    // uniform_int_distribution over an 8-bit type.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        std::vector<std::uint8_t> bytes(length(random));
        for (std::uint8_t& b : bytes) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        const auto failure = test::checkOperations(bytes);
        ASSERT_FALSE(failure.has_value()) << "sequence " << sequence << ": " << *failure;
    }
}

}  // namespace
