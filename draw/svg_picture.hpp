#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw/row.hpp"

// Pictures of lists as SVG, written directly: a list is a row of boxes that starts at a pointer (a
// head pointer, or the variable that holds a header) and follows the `next` links to null. Rows
// stand one under the other in the order they are drawn. Every glyph is of a monospace face, whose
// widths are known, so the layout needs no font metrics; the colours follow the reader's light or
// dark scheme.
namespace draw {

// What a node's colour says; the key under the picture explains each mark it uses.
enum class Mark { Plain, Skipped, New, FromA, FromB, FromBoth, Own, Header };

struct NodeLook {
    std::string caption;  // a word or two above the node, or nothing
    Mark mark = Mark::Plain;
};

using LookOf = std::function<NodeLook(const Node*)>;

struct DrawnNode {
    std::string value;
    NodeLook look;
};

// One row of the picture: a pointer and its nodes, or a node on its own that no list links yet.
struct Line {
    std::string pointer;             // empty for a node on its own
    std::vector<DrawnNode> nodes;    // the values as they were when drawn
    std::vector<bool> changedLinks;  // the pointer's link, then each node's
    std::size_t underSlot = 0;       // for a node on its own: under which node of the row above
};

// Lines framed together under a title, such as the "before" and "after" of one operation.
struct Group {
    std::string title;
    std::size_t firstLine = 0;
    std::size_t endLine = 0;
};

struct KeyEntry {
    Mark mark;
    std::string meaning;
};

struct Picture {
    std::vector<Line> lines;
    std::vector<Group> groups;
    std::vector<KeyEntry> key;
};

// Frames the lines drawn until endGroup under `title`.
void beginGroup(Picture& picture, std::string title);
void endGroup(Picture& picture);

// Draws `pointer`, then the nodes of `row` linked in order, then null. Links that `changed` names
// are drawn in the accent colour, and the key explains them.
void drawRow(Picture& picture, const std::string& pointer, const Row& row, const LookOf& look,
             const ChangedLink& changed = {});

// Draws a node holding `value` that no list links, under the node at `slot` of the row above (the
// row's length for under its null).
void drawLoose(Picture& picture, std::int32_t value, const NodeLook& look, std::size_t slot);

// Adds to the key what `mark` means; the first meaning given for a mark stays.
void explain(Picture& picture, Mark mark, const std::string& meaning);

// The whole picture as a standalone SVG document, named `name` for people who cannot see it.
std::string toSvg(const Picture& picture, const std::string& name);

}  // namespace draw
