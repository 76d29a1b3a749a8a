/*
 * Appends JSON to the caller's string and keeps no stack of open brackets: the last character
 * written is the only state that decides whether a comma is due.
 */
#include "draw/json.hpp"

#include <cmath>
#include <cstdlib>

namespace draw {

void Json::separate() {
    // A finished string ends in its quote, so a ':' or '[' inside one is never the last character
    // here.
    if (!text.empty() && text.back() != '{' && text.back() != '[' && text.back() != ':') {
        text += ',';
    }
}

Json& Json::open(char bracket) {
    separate();
    text += bracket;
    return *this;
}

Json& Json::close(char bracket) {
    text += bracket;
    return *this;
}

Json& Json::key(std::string_view name) {
    // The name gets any comma that is due; the colon then keeps one from its value.
    string(name);
    text += ':';
    return *this;
}

Json& Json::string(std::string_view value) {
    separate();
    text += '"';
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else if (byte < 0x20U) {
            constexpr std::string_view kDigits = "0123456789abcdef";
            text += "\\u00";
            text += kDigits[byte >> 4U];
            text += kDigits[byte & 0xFU];
        } else {
            text += c;
        }
    }
    text += '"';
    return *this;
}

Json& Json::number(std::int64_t value) {
    separate();
    text += std::to_string(value);
    return *this;
}

std::string inTenths(double value) {
    // Rounding comes first, so -0.04 gives 0 tenths and prints "0", without a sign.
    const long long tenths = std::llround(value * 10);
    // Between -1 and 0 the whole part is 0, which carries no sign of its own.
    std::string text = tenths < 0 && tenths / 10 == 0 ? "-" : "";
    text += std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += '.';
        // The remainder takes the number's sign: -3.2 is -32 tenths, whole part -3, remainder -2.
        text += static_cast<char>('0' + std::llabs(tenths % 10));
    }
    return text;
}

Json& Json::number(double value) {
    separate();
    text += inTenths(value);
    return *this;
}

Json& Json::boolean(bool value) {
    separate();
    text += value ? "true" : "false";
    return *this;
}

Json& Json::null() {
    separate();
    text += "null";
    return *this;
}

}  // namespace draw
