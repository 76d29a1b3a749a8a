#pragma once

#include <string>

#include "draw/layout.hpp"
#include "observe/moment.hpp"
#include "observe/step.hpp"
#include "observe/trace.hpp"

// A lane that holds more nodes than a picture can usefully show (a run that loops without end may
// make thousands) is drawn at each moment with the nodes that matter then, node by node: those a
// root, a variable or this write holds, writes or lost, and the node each leads to; and every long
// run of nodes of one value between them folded into one box, "… 4,096 more nodes holding 12". A
// list of a run within the page's cap never folds.
namespace draw {

// The most columns a lane draws node by node, over the whole of a step.
inline constexpr std::size_t kFoldAbove = 48;

// Whether `layout` has a lane that folds.
bool folds(const Layout& layout);

// The layout of `moment` from `steady`, its step's (or a predicting learner's), where each lane
// that folds holds, in its order, the nodes that are there now, a run of more than a few nodes of
// one value that nothing holds or writes folded, and nothing between them: the lane closes up.
Layout foldedLayoutOf(const Layout& steady, const observe::Moment& moment,
                      const observe::SiteTable* table);

// What a fold says: "… 4,096 more nodes holding 12".
std::string foldWords(const Column& fold, const observe::Moment& moment);

}  // namespace draw
