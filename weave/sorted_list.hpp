#pragma once

#include <cstdint>
#include <cstdio>

#include "node/node.hpp"

// A list reached through its head pointer, kept in ascending order by insertNode. Every operation
// takes the address of the head pointer, which must not be null; the head pointer itself may be
// null (an empty list). The list owns its nodes.
namespace weave {

// Adds one node holding `value` at its sorted place: in front when the first node's value is
// greater; otherwise before the first later node whose value is not less, so an equal value goes
// right after an equal first node, or else in front of the other nodes that hold it. The node is
// made before the list is touched, so a failed allocation ends the process with the list intact.
void insertNode(Node** head, std::int32_t value);

// Writes every value from the first node to the last as "%d ", then a newline. No label.
void printList(Node* const* head, std::FILE* out = stdout);

// Releases every node and sets the head pointer to null.
void freeList(Node** head);

}  // namespace weave
