#include "turnabout/header_list.hpp"

// As turnabout/header_list.cpp's reverseList, but the header is never linked to the reversed
// elements.
namespace turnabout::reverse_forgets_header {

Node* reverseList(Node* header) {
    Node* previous = nullptr;
    Node* current = header->next;
    while (current != nullptr) {
        Node* const following = current->next;
        current->next = previous;
        previous = current;
        current = following;
    }
    return header;
}

}  // namespace turnabout::reverse_forgets_header
