#pragma once

#include "draw/json.hpp"
#include "draw/plan.hpp"

// A picture's plan as JSON, every box, arrow, text and band where it stands, for the tests to
// measure through the module: one writer a type, each writing one value where the JSON stands.
namespace draw {

void writeJson(Json& json, const Point& point);  // { x, y }
void writeJson(Json& json, const Area& area);    // { left, top, right, bottom }

// { text, x, y, size, role, centred, muted, setBy, area }: role a word of kTextRoles, setBy one of
// kSetBy, area where its glyphs stand.
void writeJson(Json& json, const Label& label);

// { node, lane, column, mark, released, link, chosen, stored, valueCell, linkCell, value }: mark
// its caption ("" for none), link a word of kLinkCells, each cell's area, and its value's label.
void writeJson(Json& json, const NodePicture& node);

// { role, setBy, path, tip, along, head, headArea }: role a word of kRoles, head its corners, tip
// first.
void writeJson(Json& json, const Arrow& arrow);

void writeJson(Json& json, const Stroke& stroke);   // { path, setBy }
void writeJson(Json& json, const KeyEntry& entry);  // { meaning, mark, swatch }

// { width, height, heightWithKey, nodes, arrows, strokes, dots, labels, keyLabels, bands, key,
// focus }: a list of each part, and the part to follow, or null where there is none.
void writeJson(Json& json, const Picture& picture);

}  // namespace draw
