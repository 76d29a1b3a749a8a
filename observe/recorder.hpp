#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "observe/program_output.hpp"
#include "observe/step.hpp"

// What performs a program's run step by step for the drawing: the program's head pointers, the
// stand-in for standard output, and the run it records, each step with the lists read from the
// real nodes as it begins and as it ends, and the records the observer made meanwhile. It holds
// all the run's own state, so that a run the observer stopped midway can still be finished.
namespace observe {

struct Recorder {
    explicit Recorder(const Observation& watching);

    // The run's head pointers: the lists, as the program's main keeps them, each a root of its
    // pictures under its name. Called once, before the first step.
    void useRoots(std::initializer_list<std::pair<std::string_view, bool>> named);
    Node*& head(std::size_t root) { return heads.at(root); }

    // Around the calls of one step, which works on the list of root `target`. The roots are read
    // anew at each.
    void begin(StepKind kind, std::string code, std::size_t target);
    void end();
    // For a step that released nodes its roots still lead to: it ends as its records tell, since
    // the real nodes are gone.
    void endAfterRelease();

    // The run, once performed: what it recorded, and for each step the records that are writes
    // and its end as they replay it.
    Run finish();
    // The run, where the observer stopped it in its last step, for `why`: that step ends where it
    // stopped, as its records tell.
    Run finishStopped(Stop why);

    Observation observation;
    std::array<Node*, 3> heads{};
    std::vector<Root> roots;
    ProgramOutput output;
    Run run;
};

}  // namespace observe
