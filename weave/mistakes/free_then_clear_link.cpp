#include <cstdlib>

#include "weave/sorted_list.hpp"

// weave/sorted_list.cpp's freeList with its body rewritten as a learner's own loop, which reads
// `next` first, as it should, but then tidies up the link of the node it has just freed.
namespace weave::free_then_clear_link {

void freeList(Node** head) {
    Node* node = *head;
    while (node != nullptr) {
        Node* const next = node->next;
        std::free(node);
        node->next = nullptr;
        node = next;
    }
    *head = nullptr;
}

}  // namespace weave::free_then_clear_link
