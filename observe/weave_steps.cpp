/*
 * Drives weave's list library through one run, building lists A and B, merging them into C and
 * releasing all three, with each stage between a recorder's begin and end. The three head pointers
 * belong to the recorder and are passed to the library by address. Four and five values make 3 + 9
 * + 3 = 15 such stages.
 */
#include "observe/weave_steps.hpp"

#include <cstdio>
#include <string>

#include "node/node.hpp"
#include "observe/recorder.hpp"
#include "weave/merge.hpp"
#include "weave/sorted_list.hpp"

namespace observe {

void performWeave(std::span<const std::int32_t> listAValues,
                  std::span<const std::int32_t> listBValues, Recorder& recorder) {
    recorder.useRoots({{"listA", false}, {"listB", false}, {"listC", false}});
    // The indexes follow the order of the names given to useRoots, and the root numbers passed to
    // begin below use the same order.
    Node*& listA = recorder.head(0);
    Node*& listB = recorder.head(1);
    Node*& listC = recorder.head(2);
    std::FILE* const out = recorder.output.stream;

    // As weave's main does: each list starts with a node of its own holding 0.
    const auto start = [&](Node*& list, const std::string& name, std::size_t root) {
        recorder.begin(StepKind::Build, "Node* " + name + " = createNode(0)", root);
        list = createNode(0);
        recorder.end();
    };
    start(listA, "listA", 0);
    start(listB, "listB", 1);
    start(listC, "listC", 2);

    const auto insertEach = [&](Node*& list, const std::string& name, std::size_t root,
                                std::span<const std::int32_t> values) {
        // No values, no steps: the list then keeps just the node holding 0 that start gave it.
        for (const std::int32_t value : values) {
            recorder.begin(StepKind::Insertion,
                           "weave::insertNode(&" + name + ", " + std::to_string(value) + ")", root);
            weave::insertNode(&list, value);
            recorder.end();
        }
    };
    insertEach(listA, "listA", 0, listAValues);
    insertEach(listB, "listB", 1, listBValues);

    recorder.begin(StepKind::Print, "weave::printList(&listA)\nweave::printList(&listB)", 0);
    std::fputs("List A: ", out);
    weave::printList(&listA, out);
    std::fputs("List B: ", out);
    weave::printList(&listB, out);
    recorder.end();

    // Filed under root 2, listC, the list the merge fills; its printing falls in the same step, so
    // the step's end comes after both.
    recorder.begin(StepKind::Merge,
                   "weave::mergeLists(&listA, &listB, &listC)\nweave::printList(&listC)", 2);
    weave::mergeLists(&listA, &listB, &listC);
    std::fputs("Merged List C: ", out);
    weave::printList(&listC, out);
    recorder.end();

    recorder.begin(StepKind::Release,
                   "weave::freeList(&listA)\nweave::freeList(&listB)\nweave::freeList(&listC)", 0);
    weave::freeList(&listA);
    weave::freeList(&listB);
    weave::freeList(&listC);
    recorder.end();
}

Run runWeave(std::span<const std::int32_t> listAValues, std::span<const std::int32_t> listBValues,
             Observation observation) {
    Recorder recorder(observation);
    performWeave(listAValues, listBValues, recorder);
    return recorder.finish();
}

}  // namespace observe
