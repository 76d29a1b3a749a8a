#pragma once

#include <array>
#include <cstdint>

// What weave inserts, in this order: the program's whole input. The drawings of its steps and the
// page's first values are made from these too.
namespace weave {

inline constexpr std::array<std::int32_t, 4> kListAValues{12, 36, 89, 100};
inline constexpr std::array<std::int32_t, 5> kListBValues{22, 43, 91, 112, 120};

}  // namespace weave
