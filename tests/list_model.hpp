#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Checks the list operations against a plain model (a vector of values per list). The bytes are
// read as a sequence of operations on three head-pointer lists and one header-node list; each
// operation is applied to the real lists and to the model, and the two are compared, node identity
// included, after every step. Any byte sequence is a valid input, so a fuzzer can drive it.
namespace test {

// Returns nullopt when every step agrees with the model; otherwise what disagreed, preceded by the
// operations that led there.
std::optional<std::string> checkOperations(std::span<const std::uint8_t> bytes);

}  // namespace test
