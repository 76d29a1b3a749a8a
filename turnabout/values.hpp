#pragma once

#include <array>
#include <cstdint>

// The elements turnabout links behind its header, in this order: the program's whole input. The
// drawings of its steps and the page's first values are made from these too.
namespace turnabout {

inline constexpr std::array<std::int32_t, 4> kListValues{1, 2, 3, 4};

}  // namespace turnabout
