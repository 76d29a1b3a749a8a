#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "draw/marks.hpp"
#include "observe/moment.hpp"
#include "observe/step.hpp"
#include "observe/trace.hpp"

// Where a step's pictures put things. One layout serves every picture of a step, so that from
// write to write each node keeps its place and only links and variables move: a row (a lane) for
// each root, each node in the column it held when the step began, a node made in the step in the
// column of its place at the step's end, and room for as many variables as the step ever shows.
// Every length is in whole pixels; every glyph is of a monospace face, whose widths are known.
namespace draw {

namespace geometry {
inline constexpr int kMargin = 6;
inline constexpr int kRootIndent = 8;    // left of a lane's first box, where its root's arrow runs
inline constexpr int kValueGlyph = 8;    // at 13 px
inline constexpr int kWordGlyph = 7;     // at 11 px
inline constexpr int kSmallGlyph = 6;    // at 10 px
inline constexpr int kValuePadding = 4;  // beside a value, in its cell
inline constexpr int kNextCell = 13;
inline constexpr int kBoxHeight = 22;
inline constexpr int kGap = 10;       // between two columns, where a link runs
inline constexpr int kNullSpot = 26;  // "null" past a lane's end, where a variable may point
inline constexpr int kRootLine = 15;
inline constexpr int kArcZone = 12;
inline constexpr int kCaptionLine = 12;
inline constexpr int kVariableLine = 11;
inline constexpr int kArrowRoom = 9;  // between a box and the names under it
inline constexpr int kLaneGap = 8;
inline constexpr int kTextLine = 15;
inline constexpr int kMinimumWidth = 280;
}  // namespace geometry

struct Column {
    observe::Address node = 0;
    int x = 0;      // where its slot begins
    int width = 0;  // the wider of its box and its caption
};

struct Lane {
    std::vector<Column> columns;
    int top = 0;             // where its root's line begins
    bool arcsAbove = false;  // a link that passes over a node
    bool arcsBelow = false;  // a link that leads back
    bool nullSpot = false;
    int variableLines = 0;
    int namesEnd = 0;  // where the names under it reach, at most
};

struct Layout {
    std::vector<Lane> lanes;
    std::map<observe::Address, std::pair<std::size_t, std::size_t>>
        places;  // each node: lane and column
    int width = 0;
    int height = 0;           // of the lanes; the words under them follow
    int footerLines = 0;      // the most lines of values and other variables a picture shows
    std::vector<Mark> marks;  // every mark the step shows, in the key's order
    bool linksSet = false;
    bool variables = false;
};

// Where a variable's arrow points: a column of a lane, or its null spot.
struct Target {
    std::size_t lane = 0;
    std::size_t column = 0;
    bool null = false;

    bool operator==(const Target&) const = default;
};

// A variable that holds a node, with where its arrow goes.
struct Placed {
    std::string name;
    Target target;
};

// A node's box in its column: centred in it, as wide as the node's value needs.
struct Box {
    int left = 0;
    int valueWidth = 0;
    double valueCentre = 0;
    double nextCentre = 0;
};

Box boxOf(const Column& column, const observe::NodeState& node);

// Where a lane's columns end; its null spot comes after.
int laneEnd(const Lane& lane);

// The names of the variables that point at one target, stacked under it from `firstLine` on, and
// where they reach.
struct Stack {
    Target target;
    double x = 0;
    int firstLine = 0;
    double left = 0;
    double right = 0;
    std::vector<std::string> names;
};

std::vector<Stack> stacksOf(const Layout& layout, const observe::Moment& moment,
                            const std::vector<Placed>& placed);

// The node's lane and column, when the layout has it.
std::optional<Target> placeOf(const Layout& layout, observe::Address node);

// The variables of the running functions that hold a node, outermost first, each with its target.
std::vector<Placed> placeVariables(const Layout& layout, const observe::Step& step,
                                   const observe::Moment& moment, const observe::SiteTable& table);

// What a picture writes under its lanes: each running function's values, and its head pointers
// that point at no root ("insertNode: value = 36").
std::vector<std::string> footerOf(const observe::Moment& moment, const observe::SiteTable& table);

// The names of the head pointers that point at each root, outermost first.
std::vector<std::vector<std::string>> headsOf(const observe::Moment& moment,
                                              const observe::SiteTable& table);

// The value as the picture writes it: "?" for a node whose value is not written yet.
std::string valueText(const observe::NodeState& node);

int textWidth(std::string_view text, int glyph);

// The layout of every picture of `step`. Without a table (nothing observed) it lays out the
// step's end alone.
Layout layoutOf(const observe::Run& run, const observe::Step& step,
                const observe::SiteTable* table);

}  // namespace draw
