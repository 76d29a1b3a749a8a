#pragma once

#include <cstdint>
#include <string_view>

#include "observe/moment.hpp"
#include "observe/step.hpp"

// What a picture marks on a node: each mark is a word above the node and a fill, and the key under
// the picture says what it means. Every mark states what the run did, as its records tell it.
namespace draw {

enum class Mark : std::uint8_t {
    Plain,
    Header,
    New,
    Own,
    FromA,
    FromB,
    Skipped,
    Passed,
    Freed,
    Lost
};

// The node's mark at `now`, a moment of `step`.
Mark markOf(const observe::Step& step, const observe::Moment& now, observe::Address node);

std::string_view captionOf(Mark mark);  // the word above the node: "from A"
std::string_view meaningOf(Mark mark);  // the key's line: "from A: a copy of ..."

}  // namespace draw
