/*
 * Drives turnabout's list library through one run, each stage between a begin that names the call
 * as code and an end. The library's results go straight into the recorder's head pointer, which
 * the next stage reads, so the stages work only in this order.
 */
#include "observe/turnabout_steps.hpp"

#include <cstdio>
#include <string>

#include "observe/recorder.hpp"
#include "turnabout/header_list.hpp"

namespace observe {

namespace {

// "1, 2, 3, 4", as a step's code names the values.
std::string listed(std::span<const std::int32_t> values) {
    std::string words;
    for (const std::int32_t value : values) {
        // to_string never gives an empty text, so words is empty only before the first value: 1
        // and 2 give "1", then "1, 2".
        words += (words.empty() ? "" : ", ") + std::to_string(value);
    }
    return words;
}

}  // namespace

void performTurnabout(std::span<const std::int32_t> values, Recorder& recorder) {
    recorder.useRoots({{"list", true}});
    // A reference, so that each assignment to list below changes the recorder's own head pointer.
    Node*& list = recorder.head(0);
    std::FILE* const out = recorder.output.stream;

    recorder.begin(StepKind::Build, "Node* list = turnabout::buildList({" + listed(values) + "})",
                   0);
    list = turnabout::buildList(values);
    recorder.end();

    recorder.begin(StepKind::Print, "turnabout::printList(list)", 0);
    std::fputs("Original list: ", out);
    turnabout::printList(list, out);
    recorder.end();

    recorder.begin(StepKind::Reversal,
                   "list = turnabout::reverseList(list)\nturnabout::printList(list)", 0);
    list = turnabout::reverseList(list);
    std::fputs("Reversed list: ", out);
    turnabout::printList(list, out);
    recorder.end();

    recorder.begin(StepKind::Release, "turnabout::freeList(list)", 0);
    turnabout::freeList(list);
    recorder.endAfterRelease();
}

Run runTurnabout(std::span<const std::int32_t> values, Observation observation) {
    Recorder recorder(observation);
    performTurnabout(values, recorder);
    return recorder.finish();
}

}  // namespace observe
