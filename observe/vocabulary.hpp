#pragma once

#include <array>
#include <cstddef>

// A vocabulary's one table: a row for each enumerator of an enumeration, in the enumeration's
// order, its enumerator first (`kind`), then every word, class or colour that the enumerator
// stands for across the module's boundary, in its pictures and in its sentences. Nothing else
// spells them: a new enumerator is a new row.
namespace observe {

template <typename Row, std::size_t N>
constexpr bool inOrder(const std::array<Row, N>& rows) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows.at(i).kind) != i) {
            return false;
        }
    }
    return true;
}

template <typename Row, std::size_t N, typename Kind>
constexpr const Row& rowOf(const std::array<Row, N>& rows, Kind kind) {
    return rows.at(static_cast<std::size_t>(kind));
}

}  // namespace observe
