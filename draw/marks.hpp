#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "draw/palette.hpp"
#include "observe/moment.hpp"
#include "observe/step.hpp"
#include "observe/vocabulary.hpp"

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

struct MarkRow {
    Mark kind;
    std::string_view caption;  // the word above the node: "from A"
    std::string_view meaning;  // the key's line: "from A: a copy of ..."
    Hue fill;                  // the value cell's
    std::string_view dashes;   // of its border, as SVG's stroke-dasharray; empty for a solid one
};

inline constexpr std::array kMarks{
    MarkRow{Mark::Plain, "", "", Hue::Paper, ""},
    MarkRow{Mark::Header, "header",
            "header: the node before the first element, whose value is never printed",
            Hue::HeaderFill, "4 3"},
    MarkRow{Mark::New, "new", "new: a node made in this step", Hue::NewFill, ""},
    MarkRow{Mark::Own, "own", "own: a node list C held before the merge", Hue::HeaderFill, ""},
    MarkRow{Mark::FromA, "from A", "from A: a copy of a value read in list A", Hue::FromAFill, ""},
    MarkRow{Mark::FromB, "from B", "from B: a copy of a value read in list B", Hue::FromBFill, ""},
    MarkRow{Mark::Skipped, "skipped", "skipped: a node whose value the merge never read",
            Hue::SkippedFill, "4 3"},
    MarkRow{Mark::Passed, "passed", "passed: a node the walk held and moved on from", Hue::Current,
            ""},
    MarkRow{Mark::Freed, "freed", "freed: a node the list code released", Hue::Paper, "1.5 2"},
    MarkRow{Mark::Lost, "lost",
            "lost: a node nothing points at any more, neither a list nor a variable nor the link "
            "of a node they reach",
            Hue::LostFill, ""},
};
static_assert(observe::inOrder(kMarks) && kMarks.back().kind == Mark::Lost);

// The node's mark at `now`, a moment of `step`.
Mark markOf(const observe::Step& step, const observe::Moment& now, observe::Address node);

constexpr std::string_view captionOf(Mark mark) { return observe::rowOf(kMarks, mark).caption; }
constexpr std::string_view meaningOf(Mark mark) { return observe::rowOf(kMarks, mark).meaning; }
constexpr Hue fillOf(Mark mark) { return observe::rowOf(kMarks, mark).fill; }

}  // namespace draw
