#include "turnabout/header_list.hpp"

// As turnabout/header_list.cpp's reverseList, but `current` is relinked before the node after it
// is kept in `following`.
namespace turnabout::reverse_relinks_before_keeping {

Node* reverseList(Node* header) {
    Node* previous = nullptr;
    Node* current = header->next;
    while (current != nullptr) {
        current->next = previous;
        Node* const following = current->next;
        previous = current;
        current = following;
    }
    header->next = previous;
    return header;
}

}  // namespace turnabout::reverse_relinks_before_keeping
