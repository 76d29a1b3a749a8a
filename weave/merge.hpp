#pragma once

#include "node/node.hpp"

namespace weave {

// Copies the values after the first node of `first` and of `second` into `result` through
// insertNode, taking the smaller value first and, of equal values, the one from `second`. The first
// node of each input is skipped by position, whatever it holds; an input whose head pointer is null
// contributes nothing. The inputs are left as they were; nodes already in `result` stay.
void mergeLists(Node* const* first, Node* const* second, Node** result);

}  // namespace weave
