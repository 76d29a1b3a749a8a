/*
 * Builds a list from kListValues, prints it before and after reversing it in place, frees it and
 * exits with finishOutput's result.
 */
#include <cstdio>

#include "output/finish_output.hpp"
#include "turnabout/header_list.hpp"
#include "turnabout/values.hpp"

int main() {
    Node* list = turnabout::buildList(turnabout::kListValues);

    std::fputs("Original list: ", stdout);
    turnabout::printList(list);
    list = turnabout::reverseList(list);
    std::fputs("Reversed list: ", stdout);
    turnabout::printList(list);

    turnabout::freeList(list);
    return finishOutput("turnabout");
}
