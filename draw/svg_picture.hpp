#pragma once

#include <string>
#include <string_view>

#include "draw/plan.hpp"

// A planned picture written as a standalone SVG document, directly. Every colour is a
// presentation attribute, so that a viewer without style sheets draws it as a browser does; a
// style inside turns it to a dark scheme, or to the system's colours, where the viewer asks for
// them. Every mark is a word as well as a fill, and what this write set is marked by a band under
// it as well as by its colour.
namespace draw {

// The style every picture carries: the page's policy allows it by its hash.
std::string_view pictureStyle();

// The picture named `name` for people who cannot see it: standing alone (saved, or in the
// documentation), with its key under the rest; or for the page, which shows the key beside it.
// Its root element carries what this write changed, as "data-focus=LEFT TOP RIGHT BOTTOM", and
// each node's group a name, as "data-node": in the page the node's address, which the answers of
// a question name; standing alone its place in the order the picture draws its nodes, from 1, so
// that the picture holds nothing of where the module's memory happens to put a node.
std::string toSvg(const Picture& picture, const std::string& name, bool standalone);

// The picture's key as HTML, for the page: a list of its entries, each with its swatch drawn as a
// small SVG of the same colours and classes.
std::string keyHtml(const Picture& picture);

}  // namespace draw
