#pragma once

#include <string>
#include <string_view>

#include "draw/layout.hpp"
#include "observe/moment.hpp"
#include "observe/step.hpp"
#include "observe/trace.hpp"

// A picture of the lists at one moment, as a standalone SVG document written directly. Each lane
// starts with its root's name above it; each box is one node, the cell of its value and the cell
// of its link; each variable of the running list functions that holds a node is a name under the
// node, with an arrow up to it. Every colour is a presentation attribute, so that a viewer without
// style sheets draws it as a browser does; a style inside turns it to a dark scheme, or to the
// system's colours, where the viewer asks for them. Every mark is a word as well as a fill.
namespace draw {

// The style every picture carries: the page's policy allows it by its hash.
std::string_view pictureStyle();

// `moment`, a moment of `step`, in `layout`, named `name` for people who cannot see it. `table`
// names the variables; without one, the picture shows none.
std::string toSvg(const Layout& layout, const observe::Step& step, const observe::Moment& moment,
                  const observe::SiteTable* table, const std::string& name);

}  // namespace draw
