#include "weave/sorted_list.hpp"

// As weave/sorted_list.cpp's insertNode, but its last two lines swapped: `current->next` is
// overwritten with the new node before the new node reads it.
namespace weave::insert_links_before_reading {

void insertNode(Node** head, std::int32_t value) {
    Node* const node = createNode(value);
    if (*head == nullptr || (*head)->data > value) {
        node->next = *head;
        *head = node;
        return;
    }
    Node* current = *head;
    while (current->next != nullptr && current->next->data < value) {
        current = current->next;
    }
    current->next = node;
    node->next = current->next;
}

}  // namespace weave::insert_links_before_reading
