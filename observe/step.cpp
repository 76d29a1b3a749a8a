/*
 * Rebuilds what the lists and the output were at a chosen write of a step, by replaying records
 * onto a copy of the step's start. momentAt goes through replay and applyAt, while outputAt takes
 * its answer from the run's output marks alone. Both pick the record from step.writes in the same
 * way, so a moment and its output belong together.
 */
#include "observe/step.hpp"

#include <algorithm>

namespace observe {

const Written& applyAt(Moment& moment, const Run& run, std::size_t at, const SiteTable& table) {
    const Written& written = apply(moment, run.records[at], table);
    // The binary search relies on returnLosses being sorted by record.
    const auto loss = std::lower_bound(
        run.returnLosses.begin(), run.returnLosses.end(), at,
        [](const ReturnLoss& each, std::size_t record) { return each.record < record; });
    if (loss == run.returnLosses.end() || loss->record != at || !moment.returned) {
        return written;
    }
    moment.written = {Effect::Return, run.records[at].site & ~kLogBit, 0, 0, 0, 0, 0, false};
    moment.justLost = loss->lost;
    for (const Address node : loss->lost) {
        NodeState& state = moment.nodes.at(node);
        // A node already marked lost adds nothing, so lostCount counts it once.
        moment.lostCount += state.lost ? 0 : 1;
        state.lost = true;
    }
    return moment.written;
}

void replay(Moment& moment, const Run& run, std::size_t from, std::size_t through,
            const SiteTable& table) {
    for (std::size_t at = from; at <= through && at < run.records.size(); ++at) {
        applyAt(moment, run, at, table);
    }
}

Moment momentAt(const Run& run, const Step& step, std::size_t write, const SiteTable& table) {
    if (step.writes.empty()) {
        return step.end;
    }
    Moment moment = step.start;
    // A write past the last is taken as the last: with 3 writes, 7 becomes 2.
    replay(moment, run, step.firstRecord, step.writes[std::min(write, step.writes.size() - 1)],
           table);
    return moment;
}

std::string outputAt(const Run& run, const Step& step, std::size_t write) {
    if (step.writes.empty()) {
        return run.output.substr(0, step.outputEnd);
    }
    // Everything written before the write's record was made: a piece of output that arrived
    // when the records before it had been made.
    const std::size_t record = step.writes[std::min(write, step.writes.size() - 1)];
    std::size_t length = 0;
    for (const auto& [recorded, written] : run.outputMarks) {
        // With marks (0, 4) and (3, 9), record 2 gives length 4 and record 3 gives 9.
        if (recorded <= record) {
            length = written;
        }
    }
    return run.output.substr(0, length);
}

}  // namespace observe
