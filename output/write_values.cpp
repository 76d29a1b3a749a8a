/*
 * Formats the values into a stack buffer and empties it into the stream whenever the next value
 * might not fit.
 */
#include "output/write_values.hpp"

#include <array>
#include <charconv>

namespace {

// "-2147483648 ", the longest value with its space, and the newline that may follow it.
constexpr std::ptrdiff_t kLongestValueAndNewline = 13;

}  // namespace

void writeValues(const Node* first, std::FILE* out) {
    std::array<char, kValueChunkSize> buffer;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    char* const begin = buffer.data();
    char* const end = begin + buffer.size();
    char* cursor = begin;
    for (const Node* node = first; node != nullptr; node = node->next) {
        // Checked before each value: 13 free bytes hold 12 for the value and its space, and one
        // for the newline, which is written after the loop without a check.
        if (end - cursor < kLongestValueAndNewline) {
            std::fwrite(begin, 1, static_cast<std::size_t>(cursor - begin), out);
            cursor = begin;
        }
        cursor = std::to_chars(cursor, end, node->data).ptr;
        *cursor++ = ' ';
    }
    *cursor++ = '\n';
    std::fwrite(begin, 1, static_cast<std::size_t>(cursor - begin), out);
}
