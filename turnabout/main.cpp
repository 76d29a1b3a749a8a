#include <cstdint>
#include <cstdio>

#include "node/node.hpp"
#include "output/finish_output.hpp"
#include "turnabout/header_list.hpp"
#include "turnabout/values.hpp"

int main() {
    Node* list = createNode(0);  // the header
    Node* last = list;
    for (const std::int32_t value : turnabout::kListValues) {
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
