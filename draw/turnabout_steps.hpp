#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "draw/step.hpp"

namespace draw {

// turnabout's run on any values, performed through turnabout's own list library in the order of its
// main: the list behind its header as printed, then reversed and printed again. Each step's
// picture is drawn from the real nodes just after it.
std::vector<Step> turnaboutSteps(std::span<const std::int32_t> values);

}  // namespace draw
