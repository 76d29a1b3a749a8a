#pragma once

#include <string>
#include <vector>

#include "observe/step.hpp"
#include "observe/trace.hpp"

// What a learner's own order of a function's lines did, said plainly beside what the code as
// written does on the same values: the same, or the first difference and its consequence.
namespace draw {

// What a run of the code as written did, as an order's run is held against it: what it printed
// by the end of each step, and its lists as each step ended, in text.
struct RunSummary {
    std::vector<std::string> printed;
    std::vector<std::string> ends;
};

RunSummary summaryOf(const observe::Run& run);

// "Your order does what the code as written does on these values: …", or the first of what it
// does otherwise, in the order it happens: a node it loses ("Your order loses 2, 3 and 4 at line
// 12, step 3, write 4: the link of 1 now points at null."), where it stops the run, a step whose
// lists end otherwise, what it prints otherwise, the nodes it never releases. `bound`: the most
// records a run may make.
std::string verdictOf(const observe::Run& order, const RunSummary& asWritten,
                      const observe::SiteTable& table, std::size_t bound);

}  // namespace draw
