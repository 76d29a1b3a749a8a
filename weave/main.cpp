/*
 * Fills two sorted lists, merges their values into a third and prints all three, each with its
 * leading 0.
 */
#include <cstdint>
#include <cstdio>

#include "node/node.hpp"
#include "output/finish_output.hpp"
#include "weave/merge.hpp"
#include "weave/sorted_list.hpp"
#include "weave/values.hpp"

int main() {
    // Each list starts with a node of its own holding 0; every value inserted is greater.
    Node* listA = createNode(0);
    Node* listB = createNode(0);
    Node* listC = createNode(0);

    for (const std::int32_t value : weave::kListAValues) {
        weave::insertNode(&listA, value);
    }
    for (const std::int32_t value : weave::kListBValues) {
        weave::insertNode(&listB, value);
    }

    std::fputs("List A: ", stdout);
    weave::printList(&listA);
    std::fputs("List B: ", stdout);
    weave::printList(&listB);

    // The merge passes over the 0 in front of A and B, while C keeps its own: 0 12 22 36 43 89 91
    // 100 112 120.
    weave::mergeLists(&listA, &listB, &listC);
    std::fputs("Merged List C: ", stdout);
    weave::printList(&listC);

    weave::freeList(&listA);
    weave::freeList(&listB);
    weave::freeList(&listC);
    return finishOutput("weave");
}
