#include "observe/recorder.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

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
        // Which function allocated a node is no more in its memory than what was never written.
        if (state.allocatedBy != 0) {
            if (const auto found = start.nodes.find(address); found != start.nodes.end()) {
                found->second.allocatedBy = state.allocatedBy;
            }
        }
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

// The returns of `step` that left nodes with nothing reaching them, into run.returnLosses: the
// step walked as recorded, each exit's let-go kept until the run next stores a pointer, where the
// search for what is lost tells; a node lost there that a node a returned frame held leads to (or
// is) was lost at the latest such return, and the rest by the store.
void findReturnLosses(Run& run, const Step& step, const SiteTable& table) {
    struct Exit {
        std::size_t record;  // cppcheck-suppress unusedStructMember; read through an iterator
        std::vector<Address> letGo;
    };
    std::vector<Exit> pending;
    // The nodes lost by now that a node a pending exit let go of leads to (or is), each told at
    // the latest such exit.
    const auto attribute = [&](const Moment& now, const std::vector<Address>& lost) {
        std::vector<ReturnLoss> found;
        for (const Address node : lost) {
            const auto leads = [&](const Exit& exit) {
                return std::any_of(exit.letGo.begin(), exit.letGo.end(), [&](Address from) {
                    const std::vector<Address> chain = chainFrom(now, from);
                    return std::find(chain.begin(), chain.end(), node) != chain.end();
                });
            };
            const auto exit = std::find_if(pending.rbegin(), pending.rend(), leads);
            if (exit == pending.rend()) {
                continue;
            }
            const auto same = std::find_if(found.begin(), found.end(), [&](const ReturnLoss& loss) {
                return loss.record == exit->record;
            });
            if (same == found.end()) {
                found.push_back({exit->record, {node}});
            } else {
                same->lost.push_back(node);
            }
        }
        std::sort(found.begin(), found.end(),
                  [](const ReturnLoss& a, const ReturnLoss& b) { return a.record < b.record; });
        run.returnLosses.insert(run.returnLosses.end(), found.begin(), found.end());
    };
    Moment now = step.start;
    for (std::size_t at = step.firstRecord; at < step.endRecord && at < run.records.size(); ++at) {
        const auto held = static_cast<std::ptrdiff_t>(now.letGo.size());
        apply(now, run.records[at], table);
        if (now.returned) {
            pending.push_back({at, {now.letGo.begin() + held, now.letGo.end()}});
            continue;
        }
        if (!now.justLost.empty() && !pending.empty()) {
            attribute(now, now.justLost);
        }
        if (now.letGo.empty()) {
            pending.clear();
        }
    }
    // A return that no store of a pointer came after in the step, its last: what is lost as the
    // step ends, once the program has stored what it keeps (its roots, as the step's end read
    // them: the program's own stores are not observed), was lost there.
    // A step the run was stopped in did not end: what a function returned was on its way to
    // where the stopped access would have put it.
    const bool stopped = run.stop != Stop::None && &step == &run.steps.back();
    if (!pending.empty() && !stopped) {
        for (std::size_t root = 0; root < now.roots.size() && root < step.end.roots.size();
             ++root) {
            now.roots[root].value = step.end.roots[root].value;
        }
        attribute(now, markLost(now, table));
    }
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
        findReturnLosses(run, step, *observation.table);
        step.replayed =
            walkWrites(run, step, *observation.table,
                       [&](const Moment&, std::size_t at) { step.writes.push_back(at); });
        if (step.endsReleased) {
            step.end = step.replayed;
        }
    }
    // A run stopped at the record bound as a step began, before any write of it, ends with the
    // step before: nothing of the step it began was seen, and the moment that tells of the stop
    // is that step's last write.
    if (run.stop == Stop::Bound && run.steps.size() > 1 && run.steps.back().writes.empty()) {
        run.steps.pop_back();
    }
    return std::move(run);
}

}  // namespace observe
