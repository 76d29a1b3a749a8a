#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "draw/step.hpp"

namespace draw {

// weave's run on any values, performed through weave's own list library in the order of its main:
// each insertion into list A, then each into list B; the two lists as they go into the merge; the
// merged list; the release. Each step's picture is drawn from the real nodes just after it.
std::vector<Step> weaveSteps(std::span<const std::int32_t> listAValues,
                             std::span<const std::int32_t> listBValues);

}  // namespace draw
