#include "turnabout/header_list.hpp"

// As turnabout/header_list.cpp's reverseList, but the loop asks whether `current` has a node after
// it, not whether `current` is a node.
namespace turnabout::reverse_stops_one_early {

Node* reverseList(Node* header) {
    Node* previous = nullptr;
    Node* current = header->next;
    while (current->next != nullptr) {
        Node* const following = current->next;
        current->next = previous;
        previous = current;
        current = following;
    }
    header->next = previous;
    return header;
}

}  // namespace turnabout::reverse_stops_one_early
