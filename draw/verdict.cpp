// A learner's order beside the code as written: the first thing it does otherwise.
#include "draw/verdict.hpp"

#include <algorithm>
#include <iterator>
#include <optional>

#include "draw/words.hpp"

namespace draw {

namespace {

// A write's sentence without where it stands: what follows "Line 12 of …, in reverseList: ".
std::string whatItDid(const std::string& words) {
    const std::size_t colon = words.find(": ");
    return colon == std::string::npos ? words : words.substr(colon + 2);
}

std::string place(int line, std::size_t step, std::size_t write) {
    return "line " + std::to_string(line) + ", step " + std::to_string(step + 1) + ", write " +
           std::to_string(write + 1);
}

// The first write of a step that loses nodes, said as the order's.
std::optional<std::string> firstLoss(const observe::Run& run, std::size_t index,
                                     const observe::SiteTable& table) {
    std::optional<std::string> found;
    std::size_t write = 0;
    observe::walkWrites(
        run, run.steps[index], table, [&](const observe::Moment& moment, std::size_t) {
            // The walk goes on through all the step's writes, so the test on `found` is what keeps
            // the first loss from being replaced by a later one.
            if (!found && !moment.justLost.empty()) {
                std::vector<std::string> names;
                std::transform(moment.justLost.begin(), moment.justLost.end(),
                               std::back_inserter(names),
                               [&](observe::Address node) { return nameOf(moment, node); });
                const std::optional<SourcePlace> at = sourceOf(moment.written, table);
                found = "Your order loses " + namesOf(names) + " at " +
                        place(at ? at->line : 0, index, write) + ": " +
                        whatItDid(writeWords(moment, table));
            }
            // Counts every write, losing or not, so the number is the write's place in the whole
            // step.
            ++write;
        });
    return found;
}

// The first line of two texts of lists that differs, each from the first.
std::pair<std::string, std::string> firstOtherLine(const std::string& ours,
                                                   const std::string& theirs) {
    // One offset serves both texts: the loop goes on only while the lines are equal, so the next
    // ones start at the same place. For "a\nb" and "a\nc" the second pass starts at 2 and returns
    // "b" and "c".
    std::size_t at = 0;
    while (true) {
        // The last line has no newline, so the search's "not found" is brought down to the text's
        // size.
        const std::size_t ourEnd = std::min(ours.find('\n', at), ours.size());
        const std::size_t theirEnd = std::min(theirs.find('\n', at), theirs.size());
        const std::string our = ours.substr(at, ourEnd - at);
        const std::string their = theirs.substr(at, theirEnd - at);
        // The end of either text also stops the loop, which keeps `at` within both; substr throws
        // for a start past the end.
        if (our != their || ourEnd >= ours.size() || theirEnd >= theirs.size()) {
            return {our, their};
        }
        at = ourEnd + 1;
    }
}

}  // namespace

RunSummary summaryOf(const observe::Run& run) {
    RunSummary summary;
    for (const observe::Step& step : run.steps) {
        // Each entry holds the output from the run's start, not the step's share alone, and has
        // the same index as the step's lists in `ends`.
        summary.printed.push_back(run.output.substr(0, step.outputEnd));
        summary.ends.push_back(textOf(step.end, nullptr));
    }
    return summary;
}

namespace {

// The first thing the order does otherwise before its run ends or is stopped, or none.
std::optional<std::string> firstDifference(const observe::Run& order, const RunSummary& asWritten,
                                           const observe::SiteTable& table) {
    // Within a step the checks go from loss to lists to output, and the first that differs is the
    // answer; later steps are looked at only when everything before agreed.
    for (std::size_t index = 0; index < order.steps.size(); ++index) {
        const observe::Step& step = order.steps[index];
        if (std::optional<std::string> loss = firstLoss(order, index, table)) {
            return loss;
        }
        // The step in which a run stopped is checked for losses but not compared, as its end is
        // not that of a finished step. A step beyond the code's own has nothing to be compared
        // with; verdictOf reports the differing counts instead.
        const bool stopped = index + 1 == order.steps.size() && order.stop != observe::Stop::None;
        if (stopped || index >= asWritten.ends.size()) {
            return std::nullopt;
        }
        // Must be made just as summaryOf makes it, with the same null argument, since the two
        // texts are compared as they stand.
        const std::string end = textOf(step.end, nullptr);
        if (end != asWritten.ends[index]) {
            const auto [ours, theirs] = firstOtherLine(end, asWritten.ends[index]);
            std::string said = "After step " + std::to_string(index + 1) + ", your order leaves ";
            said.append(ours).append(", where the code as written leaves ").append(theirs);
            return said + ".";
        }
        // Output grows from step to step and the earlier prefixes were equal, so a difference
        // found here arose in this step.
        const std::string printed = order.output.substr(0, step.outputEnd);
        if (printed != asWritten.printed[index]) {
            const auto [ours, theirs] = firstOtherLine(printed, asWritten.printed[index]);
            std::string said =
                "By the end of step " + std::to_string(index + 1) + ", your order prints “";
            said.append(ours).append("”, where the code as written prints “").append(theirs);
            return said + "”.";
        }
    }
    return std::nullopt;
}

}  // namespace

std::string verdictOf(const observe::Run& order, const RunSummary& asWritten,
                      const observe::SiteTable& table, std::size_t bound) {
    // No steps means no verdict, and the early return also makes the call to back() below valid.
    if (order.steps.empty()) {
        return "";
    }
    const std::optional<std::string> first = firstDifference(order, asWritten, table);
    // A stop is always told: after the first difference if there is one, otherwise alone. It comes
    // before the comparison of step counts, which a run cut short would often fail for that reason
    // only.
    if (order.stop != observe::Stop::None) {
        return first ? *first + " Then it stops the run at " + stopPlace(order, bound) + "."
                     : "Your order stops the run at " + stopPlace(order, bound) + ".";
    }
    if (first) {
        return *first;
    }
    // Reached when every step the two runs share agreed, so only the number of steps is left to
    // differ, such as 3 against 5.
    if (order.steps.size() != asWritten.ends.size()) {
        return "Your order's run has " + std::to_string(order.steps.size()) +
               " steps, where the code as written's has " + std::to_string(asWritten.ends.size()) +
               ".";
    }
    // Leaks are asked of the last step alone, since a node still held earlier may yet be freed.
    const std::vector<std::string> leaked = leakedNodes(order, order.steps.back());
    if (!leaked.empty()) {
        return "Your order never releases " + namesOf(leaked) +
               (leaked.size() == 1 ? ": nothing frees it" : ": nothing frees them") + ".";
    }
    // Every check above has passed by now, which is what this sentence rests on; a new kind of
    // difference needs its check before it.
    return "Your order does what the code as written does on these values: the same output, the "
           "same lists at every step's end, and nothing lost, leaked or stopped.";
}

}  // namespace draw
