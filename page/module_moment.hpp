#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "draw/json.hpp"
#include "draw/layout.hpp"
#include "draw/plan.hpp"
#include "draw/words.hpp"
#include "observe/moment.hpp"
#include "page/module_state.hpp"

// The moments of the last run, each made from the one kept where it can be, and what a moment's
// exports and a question's share of one.
namespace page {

// The moment just after a step's write: the cached one, moved on by replaying the records since
// when it is of the same step and not later; else replayed from the step's start. A step without
// writes, or a run that nothing observed, shows the step's end.
MomentCache& momentAt(std::size_t step, std::size_t write);

// The moment just before a step's write: the one after the write before, with the records made
// since, up to this write's own. It keeps what the write before wrote as its `written`, so that
// its picture marks it still (nothing at the step's first write).
observe::Moment momentBefore(std::size_t step, std::size_t write);

// The layout of a moment of a step: the step's own, or for a learner who predicts, the moment's
// (draw::predictingLayoutOf).
draw::Layout layoutFor(std::size_t step, const observe::Moment& moment, bool predicting);

// The picture of a moment, planned: the cached moment's, or one with a learner's wrong answer.
const draw::Picture& pictureOf(std::size_t step, MomentCache& entry, const draw::Answer* answer,
                               bool predicting);

// A picture's name, for people who cannot see it: what the write did, then the lists.
std::string pictureName(const std::string& words, const std::string& text);

// The write's place in the source, as "source": null where nothing was observed.
void writeSource(draw::Json& json, const std::optional<draw::SourcePlace>& place);

}  // namespace page
