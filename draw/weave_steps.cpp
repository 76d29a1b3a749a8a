/*
 * Performs sorted insertions into two lists, merges them into a third and frees all three,
 * recording a step after each insertion and each later stage. An insertion is explained by
 * comparing the rows walked just before and just after it: the new node's place shows where the
 * walk stopped. The merged list is explained by looking its values up in the two source lists, so
 * these must stay alive until that step is made. The program's output is read anew for each step
 * and moved into it.
 */
#include "draw/weave_steps.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "draw/program_output.hpp"
#include "draw/row.hpp"
#include "draw/svg_picture.hpp"
#include "node/node.hpp"
#include "weave/merge.hpp"
#include "weave/sorted_list.hpp"

namespace draw {

namespace {

NodeLook plain() { return {}; }
NodeLook newNode() { return {"new", Mark::New}; }
NodeLook skipped() { return {"skipped", Mark::Skipped}; }

// Values joined by commas, such as "0, 12"; an empty row gives an empty string.
std::string valuesInWords(const Row& row) {
    std::string words;
    for (const Node* node : row) {
        words += (words.empty() ? "" : ", ") + std::to_string(node->data);
    }
    return words;
}

// One insertion: where insertNode's walk stops, and the links it sets. `before` and `after` are
// the list just before the call and just after it.
Step insertionStep(const std::string& list, const Row& before, const Row& after, std::int32_t value,
                   std::string output) {
    // The new node is found by address and not by value, so a second 36 is told from the first.
    // Dereferencing the result needs after to hold a node that before lacks.
    const auto made = std::find_if(after.begin(), after.end(),
                                   [&](const Node* node) { return !contains(before, node); });
    const Node* const added = *made;
    // The node the walk stopped at is the one in front of the new node; none when it went first.
    const Node* const stop = made == after.begin() ? nullptr : *(made - 1);
    const auto stopAt = std::find(before.begin(), before.end(), stop);
    // With no stop, find would run to the end and the whole row would count as passed, so that
    // case is set to empty. Inserting 36 into 0, 12, 89 gives stop 12 and passed holding only 0.
    const Row passed = stop == nullptr ? Row{} : Row(before.begin(), stopAt);
    const std::string shown = std::to_string(value);
    const std::string call = "weave::insertNode(&" + list + ", " + shown + ")";

    Picture picture;
    std::string walkWords;
    std::string links;
    // A list that starts with 0 comes here for a value below 0: -5 gives "-5 is less than the
    // first value, 0". The test for an empty list comes first because front() needs a node.
    if (stop == nullptr) {
        const std::string reason = before.empty() ? "the list is empty"
                                                  : shown + " is less than the first value, " +
                                                        std::to_string(before.front()->data);
        beginGroup(picture, "before " + call + ": " + reason + ", so there is no walk");
        walkWords = reason + ", so the new node goes in front without a walk";
        links =
            shown + " takes the old first node as its next, then " + list + " points at " + shown;
    } else {
        beginGroup(picture, "before " + call +
                                ": the walk passes each node whose next value is less than " +
                                shown);
        const std::string stopValue = std::to_string(stop->data);
        // The node after stop is looked up in the old row, because stop's own next already points
        // at the new node. For 36 into 0, 12, 89 this is 89, and the words become "the walk passes
        // 0 and stops at 12, whose next value, 89, is not less than 36".
        const Node* const following = stopAt + 1 == before.end() ? nullptr : *(stopAt + 1);
        walkWords =
            (passed.empty()
                 ? "the walk starts at " + stopValue + " and stops there"
                 : "the walk passes " + valuesInWords(passed) + " and stops at " + stopValue) +
            (following == nullptr ? ", the last node"
                                  : ", whose next value, " + std::to_string(following->data) +
                                        ", is not less than " + shown);
        links = shown + " takes the next of " + stopValue + ", then " + stopValue + " points at " +
                shown;
    }
    drawRow(picture, list, before, [&](const Node* node) {
        if (node == stop) {
            return NodeLook{"stops"};
        }
        return contains(passed, node) ? NodeLook{"passes"} : plain();
    });
    // The position is the one the new node will take: the passed nodes and stop lie before it.
    // With one node passed that is 2, and 0 when it goes in front.
    drawLoose(picture, value, newNode(), stop == nullptr ? 0 : passed.size() + 1);
    endGroup(picture);
    beginGroup(picture, "after: " + links);
    drawRow(
        picture, list, after, [&](const Node* node) { return node == added ? newNode() : plain(); },
        linksChangedSince(before));
    endGroup(picture);
    explain(picture, Mark::New, "new: the node insertNode makes for " + shown + " before it walks");

    const std::string text = rowText(list, after);
    const std::string description = call + ": " + walkWords + "; " + links + ". " + text;
    return {call, description, toSvg(picture, description), text, std::move(output)};
}

// Lists A and B as they go into the merge: their first nodes are the ones it passes over.
Step inputsStep(const Node* listA, const Node* listB, std::string output) {
    Picture picture;
    // The first node is known by its address, whatever its value: once -5 has gone in front of the
    // starting 0, -5 is the one marked and 0 is not.
    const auto look = [&](const Node* node) {
        return node == listA || node == listB ? skipped() : plain();
    };
    drawRow(picture, "listA", walk(listA), look);
    drawRow(picture, "listB", walk(listB), look);
    explain(picture, Mark::Skipped,
            "skipped: a list's first node, which mergeLists passes over and never copies");
    const std::string text = rowText("listA", walk(listA)) + "\n" + rowText("listB", walk(listB));
    const std::string description =
        "Lists A and B as they go into the merge, the first node of each marked: mergeLists "
        "passes over it and never copies it. " +
        rowText("listA", walk(listA)) + "; " + rowText("listB", walk(listB));
    return {"weave::printList(&listA)\nweave::printList(&listB)", description,
            toSvg(picture, description), text, std::move(output)};
}

// What a node's mark in list C says of where it came from: in the picture's name, and in its key.
const char* sourceWords(Mark mark) {
    // Of the marks sourceOf gives, only FromBoth reaches the default, here and in sourceMeaning.
    switch (mark) {
        case Mark::Own:
            return "C's own";
        case Mark::FromA:
            return "from A";
        case Mark::FromB:
            return "from B";
        default:
            return "a value of both";
    }
}

const char* sourceMeaning(Mark mark) {
    switch (mark) {
        case Mark::Own:
            return "C's own: the first node list C started with";
        case Mark::FromA:
            return "a copy of a value of list A";
        case Mark::FromB:
            return "a copy of a value of list B";
        default:
            return "a copy of a value that lists A and B both hold";
    }
}

// List C after the merge: its own first node, and a copy of every value after A's and B's first,
// each marked by the list that holds its value.
Step mergedStep(const Node* listC, const Node* ownNode, const Node* listA, const Node* listB,
                std::string output) {
    // Walks the source list again on every call, and sourceOf is asked twice for each node of C,
    // so the work grows with the length of C times that of A and B.
    const auto holds = [](const Node* first, std::int32_t value) {
        const Row row = walk(first);
        return std::any_of(row.begin(), row.end(),
                           [&](const Node* node) { return node->data == value; });
    };
    // A copy has no link to the node it came from, so its source is judged by value: if A and B
    // both hold 43, both copies of it in C are marked FromBoth. C's own node is tested first and
    // by address, as its 0 may also be a value of A or B. A value not in A is put down to B, which
    // relies on the rest of C being copies from the two lists.
    const auto sourceOf = [&](const Node* node) {
        if (node == ownNode) {
            return Mark::Own;
        }
        const bool inA = holds(listA->next, node->data);
        const bool inB = holds(listB->next, node->data);
        return inA && inB ? Mark::FromBoth : inA ? Mark::FromA : Mark::FromB;
    };
    const Row row = walk(listC);
    Picture picture;
    drawRow(picture, "listC", row, [&](const Node* node) {
        const Mark mark = sourceOf(node);
        // Only C's own node gets a word above its value; the copies are told apart by their mark.
        return NodeLook{mark == Mark::Own ? sourceWords(mark) : "", mark};
    });
    std::string sources;
    for (const Node* node : row) {
        const Mark mark = sourceOf(node);
        // Called for each node, so that the key covers just the marks that occur in C. The meaning
        // depends on the mark alone, so repeated calls agree.
        explain(picture, mark, sourceMeaning(mark));
        sources += (sources.empty() ? "" : ", ") + std::to_string(node->data) + " (" +
                   sourceWords(mark) + ")";
    }
    const std::string text = rowText("listC", row);
    const std::string description =
        "List C after mergeLists: its own first node, then a copy of every value after the first "
        "node of A and of B, each put in its sorted place by insertNode: " +
        sources + ". " + text;
    return {"weave::mergeLists(&listA, &listB, &listC)\nweave::printList(&listC)", description,
            toSvg(picture, description), text, std::move(output)};
}

// After the three freeList calls: no node is left, and every head pointer was set to null.
Step releaseStep(std::string output) {
    Picture picture;
    const LookOf none = [](const Node*) { return plain(); };
    // Reports every link as changed, as there is no earlier row to compare with and each head
    // pointer has just been cleared.
    const ChangedLink cleared = [](const Node*, const Node*) { return true; };
    for (const char* list : {"listA", "listB", "listC"}) {
        drawRow(picture, list, {}, none, cleared);
    }
    const std::string text =
        rowText("listA", {}) + "\n" + rowText("listB", {}) + "\n" + rowText("listC", {});
    const std::string description =
        "freeList released every node of the three lists, reading each node's next before "
        "releasing it, and set each head pointer to null. " +
        rowText("listA", {}) + "; " + rowText("listB", {}) + "; " + rowText("listC", {});
    return {"weave::freeList(&listA)\nweave::freeList(&listB)\nweave::freeList(&listC)",
            description, toSvg(picture, description), text, std::move(output)};
}

}  // namespace

std::vector<Step> weaveSteps(std::span<const std::int32_t> listAValues,
                             std::span<const std::int32_t> listBValues) {
    // As weave's main does: each list starts with a node of its own holding 0.
    Node* listA = createNode(0);
    Node* listB = createNode(0);
    Node* listC = createNode(0);
    ProgramOutput output;
    std::vector<Step> steps;

    // The list is taken by reference because insertNode may change the head pointer; the second
    // walk must start from the new head to find a node put in front. One step is added for each
    // value, so 4 and 5 values give 9 steps here and 12 in all.
    const auto insertEach = [&](Node*& list, const std::string& name,
                                std::span<const std::int32_t> values) {
        for (const std::int32_t value : values) {
            const Row before = walk(list);
            weave::insertNode(&list, value);
            steps.push_back(insertionStep(name, before, walk(list), value, output.text()));
        }
    };
    insertEach(listA, "listA", listAValues);
    insertEach(listB, "listB", listBValues);

    std::fputs("List A: ", output.stream);
    weave::printList(&listA, output.stream);
    std::fputs("List B: ", output.stream);
    weave::printList(&listB, output.stream);
    steps.push_back(inputsStep(listA, listB, output.text()));

    // Kept because listC may point elsewhere after the merge: inserting -5 and -3 makes list A -5,
    // -3, 0, and the copy of -3 goes in front of C's own 0.
    const Node* const ownNode = listC;
    weave::mergeLists(&listA, &listB, &listC);
    std::fputs("Merged List C: ", output.stream);
    weave::printList(&listC, output.stream);
    steps.push_back(mergedStep(listC, ownNode, listA, listB, output.text()));

    // Freed only now, since mergedStep reads the nodes of all three lists; releaseStep needs none
    // of them.
    weave::freeList(&listA);
    weave::freeList(&listB);
    weave::freeList(&listC);
    steps.push_back(releaseStep(output.text()));
    return steps;
}

}  // namespace draw
