#include "weave/sorted_list.hpp"

// As weave/sorted_list.cpp's insertNode, but the walk no longer checks for the end of the list.
namespace weave::insert_walks_off_end {

void insertNode(Node** head, std::int32_t value) {
    Node* const node = createNode(value);
    if (*head == nullptr || (*head)->data > value) {
        node->next = *head;
        *head = node;
        return;
    }
    Node* current = *head;
    while (current->next->data < value) {
        current = current->next;
    }
    node->next = current->next;
    current->next = node;
}

}  // namespace weave::insert_walks_off_end
