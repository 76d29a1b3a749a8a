// Each type of a picture's plan written as JSON, each the way draw/plan_json.hpp says.
#include "draw/plan_json.hpp"

#include <string_view>

namespace draw {

namespace {

// Writes a picture's plan as nested JSON through one overload of writeJson for each type. The
// Picture overload opens the outer object and passes its lists to writeList, which calls the
// overload that fits each item, and those call on down to Label, Area and Point. Each overload
// writes one complete value, so whoever calls it inside an object must write the key first.
// Enumerations go out as words looked up in tables, and areas that the plan does not store are
// worked out on the way.
std::string_view setByWord(SetBy setBy) { return observe::rowOf(kSetBy, setBy).word; }

// `items` as a list, under `name`.
template <typename Items>
void writeList(Json& json, std::string_view name, const Items& items) {
    // The item's type picks the overload, so a new kind of list needs its own writeJson. An empty
    // list still writes its key, with empty brackets.
    json.key(name).open('[');
    for (const auto& item : items) {
        writeJson(json, item);
    }
    json.close(']');
}

}  // namespace

void writeJson(Json& json, const Point& point) {
    json.open('{').field("x", point.x).field("y", point.y).close('}');
}

void writeJson(Json& json, const Area& area) {
    json.open('{')
        .field("left", area.left)
        .field("top", area.top)
        .field("right", area.right)
        .field("bottom", area.bottom)
        .close('}');
}

void writeJson(Json& json, const Label& label) {
    json.open('{')
        .field("text", label.text)
        .field("x", label.at.x)
        .field("y", label.at.y)
        .field("size", label.size)
        .field("role", observe::rowOf(kTextRoles, label.role).word)
        .field("centred", label.centred)
        .field("muted", label.muted)
        .field("setBy", setByWord(label.setBy))
        .key("area");
    // Fills the key left open at the end of the chain above. The area is measured from the label
    // and is not a field of it.
    writeJson(json, areaOf(label));
    json.close('}');
}

void writeJson(Json& json, const NodePicture& node) {
    // The two cells share this edge: a node at 40 with a value cell 30 wide has its link cell
    // start at 70.
    const double linkLeft = node.left + node.valueWidth;
    const double bottom = node.top + geometry::kBoxHeight;
    json.open('{')
        .field("node", node.node)
        .field("lane", node.lane)
        .field("column", node.column)
        .field("mark", captionOf(node.mark))
        .field("released", node.released)
        .field("link", observe::rowOf(kLinkCells, node.link).word)
        .field("chosen", node.chosen)
        .field("stored", node.stored)
        .key("valueCell");
    // The node keeps a left, a top and a value width, so both cell areas are built here from those
    // and the fixed box sizes.
    writeJson(json, Area{double(node.left), double(node.top), linkLeft, bottom});
    json.key("linkCell");
    writeJson(json, Area{linkLeft, double(node.top), linkLeft + geometry::kNextCell, bottom});
    json.key("value");
    writeJson(json, node.value);
    json.close('}');
}

void writeJson(Json& json, const Arrow& arrow) {
    json.open('{')
        .field("role", observe::rowOf(kRoles, arrow.role).word)
        .field("setBy", setByWord(arrow.setBy))
        .field("path", arrow.path)
        .key("tip");
    writeJson(json, arrow.tip);
    json.key("along");
    writeJson(json, arrow.along);
    writeList(json, "head", arrow.head);
    json.key("headArea");
    // Covers the head's corners and leaves out the shaft, which can be had from the path.
    writeJson(json, tipOf(arrow));
    json.close('}');
}

void writeJson(Json& json, const Stroke& stroke) {
    json.open('{').field("path", stroke.path).field("setBy", setByWord(stroke.setBy)).close('}');
}

void writeJson(Json& json, const KeyEntry& entry) {
    json.open('{')
        .field("meaning", entry.meaning)
        .field("mark", captionOf(entry.mark))
        .key("swatch");
    writeJson(json, entry.swatch);
    json.close('}');
}

void writeJson(Json& json, const Picture& picture) {
    json.open('{')
        .field("width", picture.width)
        .field("height", picture.height)
        .field("heightWithKey", picture.heightWithKey);
    writeList(json, "nodes", picture.nodes);
    writeList(json, "arrows", picture.arrows);
    writeList(json, "strokes", picture.strokes);
    writeList(json, "dots", picture.dots);
    writeList(json, "labels", picture.labels);
    writeList(json, "keyLabels", picture.keyLabels);
    writeList(json, "bands", picture.bands);
    writeList(json, "key", picture.key);
    json.key("focus");
    // settleFocus leaves the picture's focus as it was when nothing was put in it, and readers get
    // null for that instead of an area of zeros.
    if (picture.focus.empty()) {
        json.null();
    } else {
        writeJson(json, picture.focus);
    }
    json.close('}');
}

}  // namespace draw
