/*
 * Takes a list's nodes into a row of pointers, then puts the row in words or compares it with
 * later links.
 */
#include "draw/row.hpp"

#include <algorithm>

namespace draw {

Row walk(const Node* first) {
    Row row;
    for (const Node* node = first; node != nullptr; node = node->next) {
        row.push_back(node);
    }
    return row;
}

bool contains(const Row& row, const Node* node) {
    return std::find(row.begin(), row.end(), node) != row.end();
}

std::string rowText(const std::string& pointer, const Row& row, const NameOf& name) {
    std::string text = pointer;
    for (const Node* node : row) {
        // An empty `name` must not be called, as an empty std::function throws.
        const std::string word = name ? name(node) : std::string();
        text += " → " + (word.empty() ? std::to_string(node->data) : word);
    }
    return text + " → null";
}

// The closure keeps its own copy of `before`, so the caller's row may go. With `before` {a, b}, a
// to b is unchanged and a to null is changed.
ChangedLink linksChangedSince(const Row& before) {
    return [before](const Node* from, const Node* to) {
        if (from == nullptr) {
            return (before.empty() ? nullptr : before.front()) != to;
        }
        const auto at = std::find(before.begin(), before.end(), from);
        if (at == before.end()) {
            return true;
        }
        return (at + 1 == before.end() ? nullptr : *(at + 1)) != to;
    };
}

}  // namespace draw
