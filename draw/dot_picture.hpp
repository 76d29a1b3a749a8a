#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "node/node.hpp"

// Graphviz pictures of lists, drawn from the real nodes: a list is a row that starts at a pointer
// box (a head pointer, or the variable that holds a header) and follows the `next` links to null.
// Rows stand one under the other in the order they are drawn.
namespace draw {

// The nodes of a list at one moment, from `first` along the `next` links: the links as they were
// then, however the list changes afterwards.
using Row = std::vector<const Node*>;
Row walk(const Node* first);

// How one node is drawn.
struct NodeLook {
    std::string caption;           // a word or two above the node, or nothing
    std::string fill = "#ffffff";  // the colour of the value's cell
    bool dashed = false;           // for a node that an operation passes over
};

// Whether the link from `from` to `to` (null at the end of a list) is one an operation set; such a
// link is drawn in the accent colour.
using ChangedLink = std::function<bool(const Node* from, const Node* to)>;

// The links that differ from those of `before`: a link from a node that `before` does not hold, or
// to another node than it had there.
ChangedLink linksChangedSince(const Row& before);

// A picture under construction, in Graphviz's DOT language.
struct Picture {
    std::string body;
    std::string key;            // the rows of the key under the picture
    std::string lastLineStart;  // the first node of the line drawn last; the next goes under it
    int drawn = 0;              // DOT ids are numbered as drawn, never taken from addresses
    bool drewChangedLink = false;
};

// Frames what is drawn until endGroup under `title`, so that a "before" and an "after" of the same
// nodes stand apart.
void beginGroup(Picture& picture, const std::string& title);
void endGroup(Picture& picture);

// Draws the pointer box labelled `pointer`, then the nodes of `row` linked in order, then null.
void drawRow(Picture& picture, const std::string& pointer, const Row& row,
             const std::function<NodeLook(const Node*)>& look, const ChangedLink& changed = {});

// Draws a node holding `value` that no list links.
void drawLoose(Picture& picture, std::int32_t value, const NodeLook& look);

// Adds to the key under the picture what a look means. The accent colour of a changed link is
// explained there without being asked for.
void explain(Picture& picture, const NodeLook& look, const std::string& meaning);

// The whole picture as a DOT document.
std::string toDot(const Picture& picture, const std::string& title);

}  // namespace draw
