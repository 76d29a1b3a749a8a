#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "draw/dot_picture.hpp"
#include "draw/pictures.hpp"
#include "node/node.hpp"
#include "weave/merge.hpp"
#include "weave/sorted_list.hpp"

namespace draw {

namespace {

// The value whose insertion into list A is drawn step by step.
constexpr std::int32_t kDrawnInsertion = 36;

const NodeLook kPlain{};
const NodeLook kPassedOver{"skipped", "#eaeef2", true};
const NodeLook kFromA{"", "#ddf4ff", false};
const NodeLook kFromB{"", "#fff8c5", false};

bool contains(const Row& row, const Node* node) {
    return std::find(row.begin(), row.end(), node) != row.end();
}

// Lists A and B as they go into the merge: their first nodes are the ones it passes over.
NamedPicture drawInputs(const Node* listA, const Node* listB) {
    Picture picture;
    const auto look = [&](const Node* node) {
        return node == listA || node == listB ? kPassedOver : kPlain;
    };
    drawRow(picture, "list A", walk(listA), look);
    drawRow(picture, "list B", walk(listB), look);
    explain(picture, kPassedOver,
            "skipped: a list's first node, which mergeLists passes over and never copies");
    return {"weave-lists", toDot(picture, "lists A and B")};
}

// One insertion: where insertNode's walk stops, and the two links it sets. `before` and `after`
// are the list just before the call and just after it.
NamedPicture drawInsertion(const Row& before, const Row& after, std::int32_t value) {
    const auto made = std::find_if(after.begin(), after.end(),
                                   [&](const Node* node) { return !contains(before, node); });
    const Node* const added = *made;
    // The node the walk stopped at is the one in front of the new node; none when it went first.
    const Node* const stop = made == after.begin() ? nullptr : *(made - 1);
    const Row passed(before.begin(), std::find(before.begin(), before.end(), stop));
    const NodeLook newNode{"new", "#dafbe1", false};

    Picture picture;
    const std::string shown = std::to_string(value);
    beginGroup(picture, "before insertNode(&listA, " + shown +
                            "): the walk passes each node whose next value is less than " + shown);
    drawRow(picture, "list A", before, [&](const Node* node) {
        if (node == stop) {
            return NodeLook{"stops"};
        }
        return contains(passed, node) ? NodeLook{"passes"} : kPlain;
    });
    drawLoose(picture, value, newNode);
    endGroup(picture);

    const std::string stopValue = stop == nullptr ? "" : std::to_string(stop->data);
    beginGroup(picture, stop == nullptr ? "after: " + shown + " is the first node"
                                        : "after: " + shown + " takes the next of " + stopValue +
                                              ", then " + stopValue + " points at " + shown);
    drawRow(
        picture, "list A", after,
        [&](const Node* node) { return node == added ? newNode : kPlain; },
        linksChangedSince(before));
    endGroup(picture);
    return {"weave-insert", toDot(picture, "sorted insertion")};
}

// List C after the merge: its own first node, and a copy of every value after A's and B's first.
NamedPicture drawMerged(const Node* listC, const Node* listA, const Node* listB) {
    const auto valueIn = [](const Row& row, std::int32_t value) {
        return std::any_of(row.begin(), row.end(),
                           [&](const Node* node) { return node->data == value; });
    };
    const Row fromA = walk(listA->next);
    const Row fromB = walk(listB->next);
    Picture picture;
    drawRow(picture, "list C", walk(listC), [&](const Node* node) {
        if (node == listC) {
            return NodeLook{"C's own", "#eaeef2", false};
        }
        return valueIn(fromA, node->data) ? kFromA : valueIn(fromB, node->data) ? kFromB : kPlain;
    });
    explain(picture, kFromA, "a copy of a value of list A");
    explain(picture, kFromB, "a copy of a value of list B");
    return {"weave-merged", toDot(picture, "list C")};
}

}  // namespace

std::vector<NamedPicture> drawWeave() {
    std::vector<NamedPicture> pictures;
    Node* listA = createNode(0);
    Node* listB = createNode(0);
    Node* listC = createNode(0);

    for (const std::int32_t value : std::array{12, 36, 89, 100}) {
        const Row before = walk(listA);
        weave::insertNode(&listA, value);
        if (value == kDrawnInsertion) {
            pictures.push_back(drawInsertion(before, walk(listA), value));
        }
    }
    for (const std::int32_t value : std::array{22, 43, 91, 112, 120}) {
        weave::insertNode(&listB, value);
    }

    std::fputs("List A: ", stdout);
    weave::printList(&listA);
    std::fputs("List B: ", stdout);
    weave::printList(&listB);
    pictures.push_back(drawInputs(listA, listB));

    weave::mergeLists(&listA, &listB, &listC);
    std::fputs("Merged List C: ", stdout);
    weave::printList(&listC);
    pictures.push_back(drawMerged(listC, listA, listB));

    weave::freeList(&listA);
    weave::freeList(&listB);
    weave::freeList(&listC);
    return pictures;
}

}  // namespace draw
