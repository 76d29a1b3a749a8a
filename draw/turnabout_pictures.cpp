/*
 * Builds a list of four values behind a header, prints it to standard output, reverses it and
 * prints it again, then draws both orders as two groups of one picture. Both rows point at the
 * same nodes, so the names given while building fit either order. The rows are drawn before the
 * list is freed.
 */
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "draw/dot_picture.hpp"
#include "draw/pictures.hpp"
#include "node/node.hpp"
#include "turnabout/header_list.hpp"

namespace draw {

std::vector<NamedPicture> drawTurnabout() {
    Node* list = createNode(0);  // the header
    // Each element is named for the order it was made in, so the picture shows the same nodes.
    std::map<const Node*, std::string> names;
    Node* last = list;
    char name = 'a';
    for (const std::int32_t value : std::array{1, 2, 3, 4}) {
        last->next = createNode(value);
        last = last->next;
        names[last] = std::string("node ") + name++;
    }
    // This holds list by reference, so the second row is tested against the pointer reverseList
    // returned; at() throws for a node that is neither that one nor named.
    const auto look = [&](const Node* node) {
        return node == list ? NodeLook{"header", "#eaeef2", true} : NodeLook{names.at(node)};
    };

    std::fputs("Original list: ", stdout);
    turnabout::printList(list);
    const Row before = walk(list);

    list = turnabout::reverseList(list);
    std::fputs("Reversed list: ", stdout);
    turnabout::printList(list);
    const Row after = walk(list);

    Picture picture;
    beginGroup(picture, "before reverseList(list)");
    drawRow(picture, "list", before, look);
    endGroup(picture);
    beginGroup(picture, "after: the same header and the same nodes, every element's link turned");
    drawRow(picture, "list", after, look, linksChangedSince(before));
    endGroup(picture);

    turnabout::freeList(list);
    return {{"turnabout-reverse", toDot(picture, "reversal behind a header")}};
}

}  // namespace draw
