#include "weave/merge.hpp"
#include "weave/sorted_list.hpp"

// As weave/merge.cpp's mergeLists (its helper copied as it is), but after copying `a->data` the
// first loop no longer moves `a` on.
namespace weave::merge_forgets_to_advance {

namespace {

const Node* afterFirstNode(Node* const* head) { return *head == nullptr ? nullptr : (*head)->next; }

}  // namespace

void mergeLists(Node* const* first, Node* const* second, Node** result) {
    const Node* a = afterFirstNode(first);
    const Node* b = afterFirstNode(second);
    while (a != nullptr && b != nullptr) {
        if (a->data < b->data) {
            insertNode(result, a->data);
        } else {
            insertNode(result, b->data);
            b = b->next;
        }
    }
    for (; a != nullptr; a = a->next) {
        insertNode(result, a->data);
    }
    for (; b != nullptr; b = b->next) {
        insertNode(result, b->data);
    }
}

}  // namespace weave::merge_forgets_to_advance
