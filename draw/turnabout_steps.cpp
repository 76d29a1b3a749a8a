/*
 * Runs a list through building, printing, reversing and printing again, and turns it into two
 * steps, each with its call, description, picture, row text and program output. The nodes are
 * named once, by address, before the reversal, and both pictures look them up in the same map. The
 * row walked before the reversal serves twice: as the first picture, and as the old order against
 * which changed links are found.
 */
#include "draw/turnabout_steps.hpp"

#include <cstdio>
#include <map>
#include <string>

#include "draw/program_output.hpp"
#include "draw/row.hpp"
#include "draw/svg_picture.hpp"
#include "node/node.hpp"
#include "turnabout/header_list.hpp"

namespace draw {

namespace {

// "a" to "z", then "aa", "ab" and on: each element named for the order it was made in, so that a
// picture shows the same nodes before and after they are relinked.
std::string elementName(std::size_t index) {
    // The last letter counts from 0 but the letters in front of it count from 1, as there a
    // missing letter is the zero; hence the index - 1. Index 25 gives "z"; 26 gives "a", then 26 /
    // 26 = 1 puts another "a" in front: "aa". Index 701 gives "zz" and 702 "aaa".
    constexpr std::size_t kLetters = 26;
    std::string name(1, static_cast<char>('a' + index % kLetters));
    for (index /= kLetters; index > 0; index = (index - 1) / kLetters) {
        name.insert(name.begin(), static_cast<char>('a' + (index - 1) % kLetters));
    }
    return name;
}

}  // namespace

std::vector<Step> turnaboutSteps(std::span<const std::int32_t> values) {
    // As turnabout's main does: the header, then each element linked onto the end as it is made.
    Node* list = createNode(0);
    Node* last = list;
    for (const std::int32_t value : values) {
        last->next = createNode(value);
        last = last->next;
    }
    ProgramOutput output;
    std::map<const Node*, std::string> names;
    for (const Node* node = list->next; node != nullptr; node = node->next) {
        // The size is read before the node goes in, so the first element gets index 0 and the name
        // "a". The header is left out, as the loop starts after it.
        names.emplace(node, elementName(names.size()));
    }
    // A copy of the pointer, so that the lambdas below still know the header after list is
    // assigned again.
    const Node* const header = list;
    const LookOf look = [&](const Node* node) {
        return node == header ? NodeLook{"header", Mark::Header}
                              : NodeLook{"node " + names.at(node)};
    };
    const NameOf headerName = [&](const Node* node) {
        return node == header ? std::string("header") : std::string();
    };
    std::vector<Step> steps;

    std::fputs("Original list: ", output.stream);
    turnabout::printList(list, output.stream);
    // Walked before reverseList turns the links in place, since the old order cannot be read from
    // the nodes afterwards.
    const Row before = walk(list);
    {
        Picture picture;
        drawRow(picture, "list", before, look);
        explain(picture, Mark::Header,
                "header: printList starts after it, and its value is never printed or moved");
        const std::string text = rowText("list", before, headerName);
        const std::string description =
            "The list behind its header node, each element named for the order it was made in; "
            "printList writes the values after the header. " +
            text;
        // The output is taken here, before the reversed list is printed, so this step cannot show
        // a line that belongs to the next.
        steps.push_back({"turnabout::printList(list)", description, toSvg(picture, description),
                         text, output.text()});
    }

    list = turnabout::reverseList(list);
    std::fputs("Reversed list: ", output.stream);
    turnabout::printList(list, output.stream);
    const Row after = walk(list);
    {
        Picture picture;
        beginGroup(picture, "before reverseList(list)");
        drawRow(picture, "list", before, look);
        endGroup(picture);
        beginGroup(picture,
                   "after: the same header and the same nodes, every element's link turned");
        drawRow(picture, "list", after, look, linksChangedSince(before));
        endGroup(picture);
        explain(picture, Mark::Header,
                "header: reverseList relinks the nodes after it and returns it unchanged");
        const std::string text = rowText("list", after, headerName);
        const std::string description =
            "reverseList turned every element's link to the element made before it, and the "
            "header now points at the old last element; no node was made, copied or released. " +
            text;
        steps.push_back({"list = turnabout::reverseList(list)\nturnabout::printList(list)",
                         description, toSvg(picture, description), text, output.text()});
    }

    // Rows hold pointers to the nodes, not copies, so both steps must be complete before this.
    turnabout::freeList(list);
    return steps;
}

}  // namespace draw
