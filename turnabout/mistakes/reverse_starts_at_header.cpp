#include "turnabout/header_list.hpp"

// As turnabout/header_list.cpp's reverseList, but `previous` starts at the header, not at null.
namespace turnabout::reverse_starts_at_header {

Node* reverseList(Node* header) {
    Node* previous = header;
    Node* current = header->next;
    while (current != nullptr) {
        Node* const following = current->next;
        current->next = previous;
        previous = current;
        current = following;
    }
    header->next = previous;
    return header;
}

}  // namespace turnabout::reverse_starts_at_header
