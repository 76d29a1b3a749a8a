#include <array>
#include <cstdint>
#include <cstdio>

#include "node/node.hpp"
#include "output/finish_output.hpp"
#include "turnabout/header_list.hpp"

int main() {
    Node* list = createNode(0);  // the header
    Node* last = list;
    for (const std::int32_t value : std::array{1, 2, 3, 4}) {
        last->next = createNode(value);
        last = last->next;
    }

    std::fputs("Original list: ", stdout);
    turnabout::printList(list);
    list = turnabout::reverseList(list);
    std::fputs("Reversed list: ", stdout);
    turnabout::printList(list);

    turnabout::freeList(list);
    return finishOutput("turnabout");
}
