#pragma once

#include <cstdint>
#include <optional>

#include "draw/plan.hpp"
#include "draw/question.hpp"
#include "draw/words.hpp"
#include "observe/moment.hpp"

// The question waiting about a write of the last run, which question() asks and plan() draws.
namespace page {

// A question waiting, with the moment it is asked at and that moment's picture, which names the
// question's part to follow and draws its answers that are no node.
struct Waiting {
    draw::Question question;
    draw::SourcePlace place;  // cppcheck-suppress unusedStructMember; read through the optional
    observe::Moment before;
    draw::Picture picture;  // cppcheck-suppress unusedStructMember; read through the optional
};

// The question about write `write` of step `step` at `level`, or none.
std::optional<Waiting> waitingAt(std::int32_t step, std::int32_t write,
                                 const draw::AskLevel* level);

}  // namespace page
