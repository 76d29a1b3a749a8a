#pragma once

#include <string>
#include <vector>

#include "observe/program_output.hpp"
#include "observe/step.hpp"

// What a drawing of a program's run uses to perform it step by step: the stand-in for standard
// output, and the run it records, each step with the lists read from the real nodes as it begins
// and as it ends, and the records the observer made meanwhile.
namespace observe {

struct Recorder {
    explicit Recorder(const Observation& watching, std::vector<Root> pointers);

    // Around the calls of one step, which works on the list of root `target`. `roots` hold the
    // addresses of the drawing's own pointers, which are read anew at each.
    void begin(StepKind kind, std::string code, std::size_t target);
    void end();
    // For a step that released nodes its roots still lead to: it ends as its records tell, since
    // the real nodes are gone.
    void endAfterRelease();

    // The run, once performed: what it recorded, and for each step the records that are writes
    // and its end as they replay it.
    Run finish();

    Observation observation;
    std::vector<Root> roots;
    ProgramOutput output;
    Run run;
};

}  // namespace observe
