#include <cstdlib>

#include "weave/sorted_list.hpp"

// weave/sorted_list.cpp's freeList with its body rewritten as a learner's own loop, which frees
// each node and only then reads the node's `next` to move on.
namespace weave::free_then_read_next {

void freeList(Node** head) {
    for (Node* node = *head; node != nullptr; node = node->next) {
        std::free(node);
    }
    *head = nullptr;
}

}  // namespace weave::free_then_read_next
