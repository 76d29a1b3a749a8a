// The element writer: a tag with its attributes and its content, escaped, and a planned label.
#include "draw/svg_canvas.hpp"

namespace draw::svg {

// Builds SVG by appending to one growing string, with put beneath every other writer here. element
// writes a whole tag at once; it escapes nothing, so text passes its words through escaped first,
// and attribute values go in as given. Pieces are joined without separators, which leaves spaces
// to the callers.
void Canvas::put(std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
        body += piece;
    }
}

void Canvas::element(std::string_view tag, std::initializer_list<Attribute> attributes,
                     std::string_view content) {
    put({"<", tag});
    for (const Attribute& attribute : attributes) {
        // Leaving out empty values lets a caller list an optional attribute, such as text-anchor,
        // without branching.
        if (!attribute.value.empty()) {
            put({" ", attribute.name, "=\"", attribute.value, "\""});
        }
    }
    if (content.empty()) {
        put({"/>"});
    } else {
        put({">", content, "</", tag, ">"});
    }
}

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Each input character is read once and the output never again, so the "&" of an entity is
        // not escaped twice: "a<b&" becomes "a&lt;b&amp;".
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string whole;
    for (const std::string_view piece : pieces) {
        whole += piece;
    }
    return whole;
}

void text(Canvas& canvas, const Label& label) {
    const TextRoleRow& role = observe::rowOf(kTextRoles, label.role);
    const bool now = label.setBy == SetBy::ThisWrite;
    // Muted wins over this write's colour, though the class " now" is still added below.
    const Hue fill = label.muted ? role.mutedFill : now ? role.nowFill : role.fill;
    canvas.element(
        "text",
        {{"x", coordinate(label.at.x)},
         {"y", coordinate(label.at.y)},
         {"font-size", std::to_string(label.size)},
         {"class", joined({label.muted ? role.mutedClasses : role.classes, now ? " now" : ""})},
         {"fill", std::string(light(fill))},
         {"text-anchor", label.centred ? "middle" : ""}},
        escaped(label.text));
}

}  // namespace draw::svg
