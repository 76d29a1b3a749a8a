#include "observe/recorder.hpp"

#include <algorithm>
#include <utility>

namespace observe {

namespace {

// The roots with the nodes the drawing's pointers hold now.
std::vector<Root> readRoots(std::vector<Root> roots) {
    for (Root& root : roots) {
        root.value = heldAt(root.address);
        root.setInStep = false;
    }
    return roots;
}

// What a step's start, read from the real nodes, cannot tell, it takes from how the step before
// ended: a value or a link that no step has written holds whatever the memory held, and stays
// unwritten; a node lost stays lost, and in the pictures, where no list reaches it. Gives whether
// it changed anything.
bool inheritFrom(Moment& start, const Moment& before) {
    bool changed = false;
    std::vector<std::pair<std::size_t, Address>> lost;  // in the order the step before met them
    for (const auto& [address, state] : before.nodes) {
        if (state.dataKnown && state.nextKnown && !state.lost) {
            continue;
        }
        const auto found = start.nodes.find(address);
        if (found == start.nodes.end()) {
            if (state.lost) {
                lost.emplace_back(state.met, address);
            }
            continue;
        }
        NodeState& now = found->second;
        changed =
            changed || (now.dataKnown && !state.dataKnown) || (now.nextKnown && !state.nextKnown);
        now.dataKnown = now.dataKnown && state.dataKnown;
        now.nextKnown = now.nextKnown && state.nextKnown;
    }
    std::sort(lost.begin(), lost.end());
    for (const auto& [met, address] : lost) {
        NodeState kept = before.nodes.at(address);
        kept.made = false;
        kept.nextSetInStep = false;
        kept.dataRead = false;
        kept.passedBy.clear();
        kept.met = start.nodes.size();
        start.nodes[address] = kept;
    }
    return changed || !lost.empty();
}

}  // namespace

Recorder::Recorder(const Observation& watching)
    : observation(watching), output(watching.observer) {}

void Recorder::useRoots(std::initializer_list<std::pair<std::string_view, bool>> named) {
    for (const auto& [name, header] : named) {
        roots.push_back({std::string(name), addressOf(&heads.at(roots.size())), 0, header, false});
    }
}

void Recorder::begin(StepKind kind, std::string code, std::size_t target) {
    Step step;
    step.kind = kind;
    step.code = std::move(code);
    step.target = target;
    step.firstRecord = observation.observer.recorded();
    step.start = snapshot(readRoots(roots), observation.readable);
    for (std::size_t root = 0; root < step.start.roots.size(); ++root) {
        for (const Address node : chainFrom(step.start, step.start.roots[root].value)) {
            step.startRoots.emplace(node, root);
        }
    }
    run.steps.push_back(std::move(step));
}

void Recorder::end() {
    Step& step = run.steps.back();
    step.endRecord = observation.observer.recorded();
    step.outputEnd = output.text().size();
    step.end = snapshot(readRoots(roots), observation.readable);
}

void Recorder::endAfterRelease() {
    Step& step = run.steps.back();
    step.endRecord = observation.observer.recorded();
    step.outputEnd = output.text().size();
    step.end = step.start;  // until the records tell more, in finish()
    step.endsReleased = true;
}

Run Recorder::finishStopped(Stop why) {
    if (!run.steps.empty()) {
        endAfterRelease();
    }
    run.stop = why;
    return finish();
}

Run Recorder::finish() {
    const std::size_t recorded = observation.observer.recorded();
    if (recorded > 0) {
        run.records.assign(observation.observer.records, observation.observer.records + recorded);
    }
    run.output = output.text();
    run.outputMarks = output.marks;
    if (observation.table == nullptr) {
        for (Step& step : run.steps) {
            step.replayed = step.end;
        }
        return std::move(run);
    }
    for (std::size_t index = 0; index < run.steps.size(); ++index) {
        Step& step = run.steps[index];
        if (index > 0) {
            if (inheritFrom(step.start, run.steps[index - 1].replayed)) {
                countLinks(step.start);
            }
        }
        step.replayed =
            walkWrites(run, step, *observation.table,
                       [&](const Moment&, std::size_t at) { step.writes.push_back(at); });
        if (step.endsReleased) {
            step.end = step.replayed;
        }
    }
    return std::move(run);
}

}  // namespace observe
