#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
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
inline constexpr int kCaptionLine = 12;
inline constexpr int kArcZone = 12;  // between the captions and the boxes, or under the boxes
inline constexpr int kVariableLine = 11;
inline constexpr int kArrowRoom = 9;  // between a box and the names under it
inline constexpr int kLaneGap = 8;
inline constexpr int kTextLine = 15;
inline constexpr int kMinimumWidth = 280;
inline constexpr int kTargetRow = 30;  // a predicting picture's row of answers that are no node
}  // namespace geometry

// The name of a predicting picture's lane of the nodes that no list reaches yet.
inline constexpr std::string_view kLooseLaneName = "not in a list";

struct Column {
    observe::Address node = 0;
    int x = 0;      // where its slot begins
    int width = 0;  // the wider of its box and its caption
    // A fold (draw/fold.hpp): a run of nodes of one value drawn as one box, `node` the first of
    // them and `last` the last, whose link leads on; how many it stands for. 0 for a node's column.
    std::size_t folded = 0;
    observe::Address last = 0;
};

struct Lane {
    std::vector<Column> columns;
    int top = 0;             // where its root's line begins
    bool arcsAbove = false;  // a link that passes over a node, or a root to a later column
    bool arcsBelow = false;  // a link that leads back
    bool nullSpot = false;
    int variableLines = 0;
    int namesEnd = 0;       // where the names under it reach, at most
    int rootLineWidth = 0;  // the widest its root's line is, from the picture's margin
};

// What a step's pictures show that the key explains, besides the marks.
struct Explained {
    bool unknown = false;    // a value or a link not written yet: "?"
    bool earlier = false;    // a link or a root set earlier in the step than the moment shown
    bool thisWrite = false;  // the step has writes, each drawn as set by this write
    bool variables = false;  // a variable of the list code under a node
    bool headNames = false;  // a head pointer's name beside its root: "listA ← head"
};

struct Layout {
    std::vector<Lane> lanes;  // a root's each, in the roots' order; then, predicting, the loose row
    std::map<observe::Address, std::pair<std::size_t, std::size_t>> places;  // lane and column
    int width = 0;
    int height = 0;           // of the lanes; the words under them follow
    int footerLines = 0;      // the most lines of values and other variables a picture shows
    std::vector<Mark> marks;  // every mark the step shows, in the key's order
    Explained explains;
    // For a learner who predicts: the lane of the nodes made in the step that no list reaches yet
    // (none where the step makes no node), and where the row of the answers that are no node
    // begins (0 where there is none).
    std::optional<std::size_t> looseLane;
    int targetsTop = 0;
};

// Where a variable's arrow points: a column of a lane, or its null spot.
struct Target {
    std::size_t lane = 0;
    std::size_t column = 0;
    bool null = false;

    bool operator==(const Target&) const = default;
};

// A variable that holds a node, with where its arrow goes: `frame` and `variable` name it in the
// moment and in the site table.
struct Placed {
    std::string name;
    Target target;
    std::size_t frame = 0;
    std::size_t variable = 0;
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

// How wide a lane's columns and what stands by them need the picture to be.
int laneWidth(const Lane& lane);

// The variables that point at one target, their names stacked under it from `firstLine` on, and
// where the names reach.
struct Stack {
    Target target;
    double x = 0;
    int firstLine = 0;
    double left = 0;
    double right = 0;
    std::vector<Placed> variables;
};

std::vector<Stack> stacksOf(const Layout& layout, const observe::Moment& moment,
                            const std::vector<Placed>& placed);

// The node's lane and column, when the layout has it.
std::optional<Target> placeOf(const Layout& layout, observe::Address node);

// The variables of the running functions that hold a node, outermost first, each with its target:
// the node it holds, or for null the end of the row of the list it belongs to: the lane of the
// node it last held, or of the node whose link it was read from.
std::vector<Placed> placeVariables(const Layout& layout, const observe::Step& step,
                                   const observe::Moment& moment, const observe::SiteTable& table);

// What a picture writes under its lanes, a line for each running function that has any: its
// values, and its head pointers that point at no root ("insertNode: value = 36"), each part with
// the variable it tells of.
struct FooterPart {
    std::string text;
    std::size_t frame = 0;
    std::size_t variable = 0;
};
struct FooterLine {
    std::string function;  // "insertNode"
    std::vector<FooterPart> parts;
};
std::vector<FooterLine> footerOf(const observe::Moment& moment, const observe::SiteTable& table);
std::string lineText(const FooterLine& line);  // "insertNode: value = 36, head → null"

// The head pointers that point at each root, outermost first.
std::vector<std::vector<Placed>> headsOf(const observe::Moment& moment,
                                         const observe::SiteTable& table);

// A root's line, after its name: the head pointers that point at it ("← first, head"), then where
// it points when that is no node of its row ("→ null"), each part where it starts, in pixels from
// the line's start.
struct RootLine {
    std::string heads;                    // "← first, head"; empty for none
    std::vector<std::size_t> headStarts;  // where each head's name begins in `heads`, in bytes
    int headsX = 0;
    int pointsX = 0;  // where "→ null" would stand
    int width = 0;    // to the end of "→ null"
};
RootLine rootLineOf(const std::string& name, const std::vector<Placed>& heads);

// The value as the picture writes it: "?" for a node whose value is not written yet.
std::string valueText(const observe::NodeState& node);

int textWidth(std::string_view text, int glyph);

// The layout of every picture of `step`. Without a table (nothing observed) it lays out the
// step's end alone.
Layout layoutOf(const observe::Run& run, const observe::Step& step,
                const observe::SiteTable* table);

// The layout of `moment`, a moment of `step`, for a learner who predicts it: `steady`, the step's
// layout, where a node made in the step that no list reaches at `moment` leaves its row, which
// closes up, for a lane of its own under the lists, "not in a list"; and under the lanes a row
// for the answers that are no node (null, a new node). Where the node goes is what the learner
// predicts, so no row keeps a place for it before a link puts it there. The picture keeps one size
// for the whole step: the loose lane is there, empty or not, wherever the step makes a node.
Layout predictingLayoutOf(const Layout& steady, const observe::Step& step,
                          const observe::Moment& moment);

}  // namespace draw
