#pragma once

#include <cstdint>
#include <span>

#include "observe/recorder.hpp"
#include "observe/step.hpp"

namespace observe {

// weave's run on any values, performed through weave's own list library in the order of its main:
// the first node of each list; each insertion into list A, then each into list B; the printing of
// both; the merge, with the printing of list C; the release. Each step is read from the real nodes
// as it begins and ends, and `observation`, where there is one, records every access of the list
// code in between.
Run runWeave(std::span<const std::int32_t> listAValues, std::span<const std::int32_t> listBValues,
             Observation observation = {});

// The same run, performed into `recorder`, which holds all of its state: where the observer stops
// it midway, the recorder can still finish it.
void performWeave(std::span<const std::int32_t> listAValues,
                  std::span<const std::int32_t> listBValues, Recorder& recorder);

}  // namespace observe
