#include "observe/turnabout_steps.hpp"

#include <cstdio>

#include "node/node.hpp"
#include "observe/recorder.hpp"
#include "turnabout/header_list.hpp"

namespace observe {

Run turnaboutRun(std::span<const std::int32_t> values, Observation observation) {
    // As turnabout's main does: the header, then each element linked onto the end as it is made.
    Node* list = createNode(0);
    Node* last = list;
    for (const std::int32_t value : values) {
        last->next = createNode(value);
        last = last->next;
    }
    Recorder recorder(observation, {{"list", addressOf(&list), 0, true}});
    std::FILE* const out = recorder.output.stream;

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

    turnabout::freeList(list);
    return recorder.finish();
}

}  // namespace observe
