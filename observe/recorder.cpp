#include "observe/recorder.hpp"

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

}  // namespace

Recorder::Recorder(const Observation& watching, std::vector<Root> pointers)
    : observation(watching), roots(std::move(pointers)), output(watching.observer) {}

void Recorder::begin(StepKind kind, std::string code, std::size_t target) {
    Step step;
    step.kind = kind;
    step.code = std::move(code);
    step.target = target;
    step.firstRecord = observation.observer.recorded();
    step.start = snapshot(readRoots(roots));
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
    step.end = snapshot(readRoots(roots));
}

void Recorder::endAfterRelease() {
    Step& step = run.steps.back();
    step.endRecord = observation.observer.recorded();
    step.outputEnd = output.text().size();
    step.end = step.start;  // until the records tell more, in finish()
    step.endsReleased = true;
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
    for (Step& step : run.steps) {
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
