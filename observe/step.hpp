#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "observe/moment.hpp"
#include "observe/trace.hpp"

// A program's run as a learner follows it: step by step, each step a call or a few calls of the
// program's main, and within each step write by write, every store that the list code's own lines
// make.
namespace observe {

// What a step does, which says how its pictures mark the nodes.
enum class StepKind : std::uint8_t { Build, Insertion, Print, Merge, Release, Reversal };

struct Step {
    StepKind kind = StepKind::Print;
    std::string code;             // the calls it makes, as the program writes them, one a line
    std::size_t target = 0;       // the root of the list it works on
    std::size_t firstRecord = 0;  // its records, in the run's
    std::size_t endRecord = 0;
    std::size_t outputEnd = 0;  // how much of the run's output was written when it ended
    Moment start;               // the lists as it began, read from the real nodes
    std::map<Address, std::size_t> startRoots;  // each node of `start`: the root that reached it
    Moment end;                                 // as it ended, read from the real nodes
    Moment replayed;                  // as it ended, replayed from `start` by its records: with
                                      // what they tell of the whole step (the same as `end`
                                      // where nothing was observed)
    std::vector<std::size_t> writes;  // the records that are writes of the list code's lines
    // It released nodes that its roots still lead to, so `end` is not read from them: it is what
    // the records tell, or, where nothing was observed, `start`.
    bool endsReleased = false;
};

// The nodes that a list function's return left with nothing reaching them: the last that held
// them were its own variables. Found when the run was recorded, by looking on to where the run
// next stored a pointer (the store of what the function returned, it may be, which reaches it
// again); told at the return itself.
struct ReturnLoss {
    std::size_t record = 0;  // the function's exit
    std::vector<Address> lost;
};

struct Run {
    std::vector<Step> steps;
    std::vector<ReturnLoss> returnLosses;  // in the order of their records
    Stop stop = Stop::None;       // why it stopped before its end, if it did: in its last step
    std::vector<Record> records;  // everything observed while it was performed
    std::string output;           // everything the program wrote
    // After each piece of output: how many records had been made, and how much was written.
    std::vector<std::pair<std::size_t, std::size_t>> outputMarks;
};

// What the run observes by: where its records arrive, the table that says what they are, and
// which addresses are nodes the list code may have left for the drawing to read (null: every node
// a list reaches). Empty where nothing observes the list code (a native build).
struct Observation {
    Observer observer;
    const SiteTable* table = nullptr;
    bool (*readable)(std::uintptr_t address) = nullptr;
};

// Applies the run's record `at` to `moment`, as apply() does, and where it is a return that lost
// nodes (run.returnLosses), tells of them there: the moment's write is the return's, its
// `justLost` those nodes. Every replay of a run's records goes through here.
const Written& applyAt(Moment& moment, const Run& run, std::size_t at, const SiteTable& table);

// Applies to `moment` the run's records from `from` up to and including `through`.
void replay(Moment& moment, const Run& run, std::size_t from, std::size_t through,
            const SiteTable& table);

// Replays the step's records onto a copy of its start, and calls `each(moment, record)` just
// after each record that is a write of the list code's own lines, with the moment then (whose
// `written` says what the write did) and the record's index in the run. Returns the moment after
// the step's last record. Every reader of a step's writes walks them here.
template <typename Each>
Moment walkWrites(const Run& run, const Step& step, const SiteTable& table, Each&& each) {
    Moment now = step.start;
    for (std::size_t at = step.firstRecord; at < step.endRecord && at < run.records.size(); ++at) {
        if (isWrite(applyAt(now, run, at, table).effect)) {
            each(static_cast<const Moment&>(now), at);
        }
    }
    return now;
}

// The moment just after the step's `write`-th write (from 0), by replaying its records from its
// start; the step's end when it has no writes.
Moment momentAt(const Run& run, const Step& step, std::size_t write, const SiteTable& table);

// What the program had written at that moment; for a step without writes, by its end.
std::string outputAt(const Run& run, const Step& step, std::size_t write);

}  // namespace observe
