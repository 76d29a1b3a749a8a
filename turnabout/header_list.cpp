/*
 * Keeps the header node in front while elements are added, printed and reversed behind it, so a
 * caller's pointer to the list stays valid until freeList.
 */
#include "turnabout/header_list.hpp"

#include "output/write_values.hpp"

namespace turnabout {

Node* buildList(std::span<const std::int32_t> values) {
    Node* const header = createNode(0);
    Node* last = header;
    for (const std::int32_t value : values) {
        last->next = createNode(value);
        last = last->next;
    }
    return header;
}

void printList(const Node* header, std::FILE* out) { writeValues(header->next, out); }

Node* reverseList(Node* header) {
    Node* previous = nullptr;
    Node* current = header->next;
    while (current != nullptr) {
        // Kept first, because the next statement overwrites the only link to the nodes not yet
        // reversed.
        Node* const following = current->next;
        current->next = previous;
        previous = current;
        current = following;
    }
    header->next = previous;
    return header;
}

void freeList(Node* header) { freeNodes(header); }

}  // namespace turnabout
