#pragma once

#include <cstdint>
#include <span>

#include "observe/recorder.hpp"
#include "observe/step.hpp"

namespace observe {

// turnabout's run on any values, performed through turnabout's own list library in the order of
// its main: the list built behind its header, printed, reversed and printed again, and released.
// Each step is read from the real nodes as it begins and ends, and `observation`, where there is
// one, records every access of the list code in between.
Run runTurnabout(std::span<const std::int32_t> values, Observation observation = {});

// The same run, performed into `recorder`, which holds all of its state: where the observer stops
// it midway, the recorder can still finish it.
void performTurnabout(std::span<const std::int32_t> values, Recorder& recorder);

}  // namespace observe
