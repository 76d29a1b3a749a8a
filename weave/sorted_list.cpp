/*
 * Keeps a list in ascending order by walking to each new value's place, and leaves printing and
 * freeing to the shared node helpers.
 */
#include "weave/sorted_list.hpp"

#include "output/write_values.hpp"

namespace weave {

void insertNode(Node** head, std::int32_t value) {
    Node* const node = createNode(value);
    if (*head == nullptr || (*head)->data > value) {
        node->next = *head;
        *head = node;
        return;
    }
    Node* current = *head;
    // With 0 22 91 in the list, inserting 43 stops at 22.
    while (current->next != nullptr && current->next->data < value) {
        current = current->next;
    }
    node->next = current->next;
    current->next = node;
}

void printList(Node* const* head, std::FILE* out) { writeValues(*head, out); }

void freeList(Node** head) {
    freeNodes(*head);
    *head = nullptr;
}

}  // namespace weave
