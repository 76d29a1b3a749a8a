#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "draw/layout.hpp"
#include "draw/marks.hpp"
#include "draw/palette.hpp"
#include "observe/moment.hpp"
#include "observe/step.hpp"
#include "observe/trace.hpp"
#include "observe/vocabulary.hpp"

// A picture of one moment, planned: every box, arrow, text and band in its place, as plain data,
// with its key and the part of it that the write just made changed. Each lane starts with its
// root's name above it; each box is one node, the cell of its value and the cell of its link; each
// variable of the running list functions that holds a node is a name under the node, with an
// arrow up to it. Writers (svg_picture) only write a plan; tests can read one.
namespace draw {

struct Point {
    double x = 0;
    double y = 0;
};

// A rectangle of the picture, by its edges.
struct Area {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    [[nodiscard]] bool empty() const { return right <= left || bottom <= top; }
    [[nodiscard]] Area joined(const Area& other) const;  // the least area holding both
};

// Which write set what a picture shows: the write the picture is the moment after, or one before
// it in the same step.
enum class SetBy : std::uint8_t { None, EarlierWrite, ThisWrite };

struct SetByRow {
    SetBy kind;
    std::string_view word;     // as the plan's JSON names it
    std::string_view classes;  // added to a link's, a root's or a slash's SVG classes
    Hue line;                  // a link's or a root's arrow, in the light scheme
    Hue slash;                 // a null link's slash
    std::string_view width;    // of either stroke: this write's the heaviest
};

inline constexpr std::array kSetBy{
    SetByRow{SetBy::None, "", "", Hue::Muted, Hue::Ink, "1.3"},
    SetByRow{SetBy::EarlierWrite, "earlier", " set", Hue::Set, Hue::Set, "2"},
    SetByRow{SetBy::ThisWrite, "this", " set now", Hue::Now, Hue::Now, "3"},
};
static_assert(observe::inOrder(kSetBy) && kSetBy.back().kind == SetBy::ThisWrite);

enum class Role : std::uint8_t { Link, Root, Variable };

struct RoleRow {
    Role kind;
    std::string_view word;
};

inline constexpr std::array kRoles{
    RoleRow{Role::Link, "link"},
    RoleRow{Role::Root, "root"},
    RoleRow{Role::Variable, "variable"},
};
static_assert(observe::inOrder(kRoles) && kRoles.back().kind == Role::Variable);

struct Arrow {
    std::string path;           // an SVG path's data
    std::array<Point, 3> head;  // its head's corners, its tip first
    Point tip;                  // where it ends,
    Point along;                // and its direction there, of length 1
    Role role = Role::Link;
    SetBy setBy = SetBy::None;
};

// A stroke that is no arrow: the slash of a null link.
struct Stroke {
    std::string path;
    SetBy setBy = SetBy::None;
};

enum class TextRole : std::uint8_t {
    Root,       // a root's name, or "not in a list" for the lane of nodes no list reaches
    HeadNames,  // "← first, head", beside it
    RootNull,   // "→ null", for a root that holds no node of its lane
    Caption,    // a node's mark, above it
    Value,      // a node's value, or "?"
    Unknown,    // "?" in a link's cell
    Null,       // "null", past a lane's end, where variables point
    Name,       // a variable's name, under what it points at
    Footer,     // a line of values: "insertNode: value = 36"
    Key,        // a line of the key
    Fold,       // what a fold stands for: "… 4,096 more nodes holding 12"
};

struct TextRoleRow {
    TextRole kind;
    std::string_view word;     // as the plan's JSON names it
    std::string_view classes;  // its SVG classes, which the dark scheme and the system's colours
                               // follow
    Hue fill;                  // in the light scheme
    std::string_view mutedClasses;  // the same for a label drawn muted
    Hue mutedFill;
    Hue nowFill;  // where this write set it, and it is not muted
};

inline constexpr std::array kTextRoles{
    TextRoleRow{TextRole::Root, "root", "ink root", Hue::Ink, "muted root", Hue::Muted, Hue::Ink},
    TextRoleRow{TextRole::HeadNames, "heads", "var heads", Hue::Variable, "var heads",
                Hue::Variable, Hue::Variable},
    // As a link is, where the step set it.
    TextRoleRow{TextRole::RootNull, "root-null", "set", Hue::Set, "muted", Hue::Muted, Hue::Now},
    TextRoleRow{TextRole::Caption, "caption", "muted caption", Hue::Muted, "muted caption",
                Hue::Muted, Hue::Muted},
    TextRoleRow{TextRole::Value, "value", "ink value", Hue::Ink, "muted value", Hue::Muted,
                Hue::Ink},
    TextRoleRow{TextRole::Unknown, "unknown", "muted", Hue::Muted, "muted", Hue::Muted, Hue::Muted},
    TextRoleRow{TextRole::Null, "null", "muted", Hue::Muted, "muted", Hue::Muted, Hue::Muted},
    TextRoleRow{TextRole::Name, "name", "var name", Hue::Variable, "var name", Hue::Variable,
                Hue::Variable},
    TextRoleRow{TextRole::Footer, "footer", "ink", Hue::Ink, "ink", Hue::Ink, Hue::Ink},
    TextRoleRow{TextRole::Key, "key", "ink", Hue::Ink, "ink", Hue::Ink, Hue::Ink},
    TextRoleRow{TextRole::Fold, "fold", "muted fold", Hue::Muted, "muted fold", Hue::Muted,
                Hue::Muted},
};
static_assert(observe::inOrder(kTextRoles) && kTextRoles.back().kind == TextRole::Fold);

struct Label {
    std::string text;
    Point at;  // where its baseline starts, or its middle when centred
    int size = 11;
    TextRole role = TextRole::Footer;
    bool centred = false;
    bool muted = false;
    SetBy setBy = SetBy::None;
};

enum class LinkCell : std::uint8_t { Unknown, Null, Points };

struct LinkCellRow {
    LinkCell kind;
    std::string_view word;
};

inline constexpr std::array kLinkCells{
    LinkCellRow{LinkCell::Unknown, "unknown"},
    LinkCellRow{LinkCell::Null, "null"},
    LinkCellRow{LinkCell::Points, "points"},
};
static_assert(observe::inOrder(kLinkCells) && kLinkCells.back().kind == LinkCell::Points);

struct NodePicture {
    observe::Address node = 0;
    Label value;  // its value, in its value cell
    std::size_t lane = 0;
    std::size_t column = 0;
    int left = 0;  // the value cell; the link cell follows it, geometry::kNextCell wide
    int top = 0;
    int valueWidth = 0;
    Mark mark = Mark::Plain;
    bool released = false;
    LinkCell link = LinkCell::Points;
    bool chosen = false;     // a learner's answer that the write did not store
    bool stored = false;     // what the write stored, beside such an answer
    std::size_t folded = 0;  // for a fold, how many nodes it stands for (`node` the first)
};

struct KeyEntry {
    enum class Kind : std::uint8_t {
        Mark,
        Unknown,
        ThisWrite,
        EarlierWrite,
        Variable,
        HeadNames,
        Chosen,
        Stored
    };
    Kind kind = Kind::Mark;
    Mark mark = Mark::Plain;
    std::string meaning;
    Point swatch{};  // in a picture that carries its key: where its swatch stands
};

// An answer that is no node of the picture, drawn as a box of its own to click: null, or a node
// not made yet.
struct AnswerTarget {
    std::string choice;  // the answer's id: "0" for null, "new"
    Label label;
    Area area;
};

struct Picture {
    int width = 0;
    int height = 0;         // without the key
    int heightWithKey = 0;  // with the key under the rest
    std::vector<NodePicture> nodes;
    std::vector<Arrow> arrows;
    std::vector<Stroke> strokes;
    std::vector<Point> dots;  // where a link leaves its cell
    std::vector<Label> labels;
    std::vector<Label> keyLabels;  // the key's lines, for a picture that carries its key
    std::vector<Area> bands;       // behind the texts that this write set
    std::vector<KeyEntry> key;
    std::vector<AnswerTarget> targets;  // while a question waits
    // The part to follow: what this write changed and the variables at its ends, or while a
    // question waits what its answer depends on (the part it asks about, what that points at now,
    // the node the write will store and the targets of the answers that are no node), for a box
    // that scrolls, and while a question waits scales, to keep it in view; empty without either.
    Area focus;
};

// A learner's answer to the question about the write a picture follows, that was not what the
// write stored: the node chosen, and the node the write stored (0 where either is no node).
struct Answer {
    observe::Address chosen = 0;
    observe::Address stored = 0;
};

// A question waiting about the write after the moment a picture shows: the write as it will be,
// whose place the picture names as the part to follow (and does not mark: it is not made yet), and
// the answers it offers that are no node of the picture, which the picture draws as targets in its
// layout's row for them; and the names its line mentions.
struct Asking {
    observe::Written asked;
    bool null = false;
    bool newNode = false;
    // The names the line about to run reads or writes: what the running function's variables of
    // these names hold is part of what the answer depends on.
    std::vector<std::string> names;
};

// The picture of `moment`, a moment of `step`, in `layout`, with what the moment's `written`
// changed drawn as set by this write (nothing, where it holds no write). `table` names the
// variables, and without one the picture shows none. With a wrong `answer`, the node chosen and the
// node stored are outlined, each in its own way.
Picture planOf(const Layout& layout, const observe::Step& step, const observe::Moment& moment,
               const observe::SiteTable* table, const Answer* answer = nullptr,
               const Asking* asking = nullptr);

// A coordinate as a plan's paths write it: to a tenth of a pixel, without a fraction where it has
// none.
std::string coordinate(double value);

// How wide each glyph of the pictures' monospace face is at `size` pixels.
int glyphOf(int size);

// Where a label's glyphs stand, and an arrowhead.
Area areaOf(const Label& label);
Area tipOf(const Arrow& arrow);

// An arrowhead as an SVG path's data.
std::string headPath(const Arrow& arrow);

}  // namespace draw
