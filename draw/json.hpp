#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// A JSON text, written front to back into `text`, which it empties first: the values the module
// hands the page, a picture's plan among them. A comma goes before every value or key but the first
// of its object or array; nothing checks that keys and values alternate, which the writers keep to.
namespace draw {

// A number to a tenth, without a fraction where it has none: "12", "-0.5", "3.2". How the JSON
// writes every number that is not whole, and the pictures their coordinates.
std::string inTenths(double value);

struct Json {
    explicit Json(std::string& into) : text(into) { text.clear(); }

    std::string& text;

    Json& open(char bracket);   // '{' or '['
    Json& close(char bracket);  // '}' or ']'
    Json& key(std::string_view name);
    Json& string(std::string_view value);  // UTF-8, escaped as JSON needs
    Json& number(std::int64_t value);
    Json& number(double value);  // to a tenth, as the pictures' coordinates are
    Json& boolean(bool value);
    Json& null();

    // A key and its value at once.
    template <typename Value>
    Json& field(std::string_view name, const Value& value) {
        key(name);
        if constexpr (std::is_same_v<Value, bool>) {
            return boolean(value);
        } else if constexpr (std::is_floating_point_v<Value>) {
            return number(static_cast<double>(value));
        } else if constexpr (std::is_integral_v<Value>) {
            return number(static_cast<std::int64_t>(value));
        } else {
            return string(value);
        }
    }

  private:
    void separate();
};

}  // namespace draw
