#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "node/node.hpp"

// A list reached through its header node: a node whose own value is never printed, compared or
// moved, and whose `next` is the first element (null for an empty list). The header's address
// identifies the list for its whole life. Every operation takes the header, which must not be null.
namespace turnabout {

// Makes a header node holding 0 and, for each value in order, a node holding it, linked onto the
// end of the list as soon as it is made; returns the header. A failed allocation ends the process
// with status 1, as createNode does.
[[nodiscard]] Node* buildList(std::span<const std::int32_t> values);

// Writes the value of every element after the header as "%d ", then a newline. No label.
void printList(const Node* header, std::FILE* out = stdout);

// Reverses the elements in place by relinking them, in one pass; returns `header`.
Node* reverseList(Node* header);

// Releases the elements and the header itself.
void freeList(Node* header);

}  // namespace turnabout
