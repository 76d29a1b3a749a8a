/*
 * Splits one text of length-prefixed files into lines, and finds a line by file and number. Each
 * file's name and length go through takeLine, which insists on a newline; the text itself is cut
 * by its length and goes to linesOf, which accepts a last line without one.
 */
#include "draw/sources.hpp"

#include <charconv>

namespace draw {

namespace {

// The text up to the next newline, taken off the front of `text`; none where there is no newline.
std::optional<std::string_view> takeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return line;
}

std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

}  // namespace

std::string_view Sources::line(std::string_view file, int number) const {
    const auto found = files.find(file);
    if (found == files.end() || number < 1 ||
        static_cast<std::size_t>(number) > found->second.size()) {
        return {};
    }
    // The view points into the stored string, so it lasts while `files` keeps that line.
    return found->second[static_cast<std::size_t>(number) - 1];
}

std::optional<Sources> parseSources(std::string_view text) {
    Sources sources;
    while (!text.empty()) {
        const auto name = takeLine(text);
        const auto length = takeLine(text);
        std::size_t size = 0;
        // Both must be present before `length` is read. A length such as "12x" stops short of the
        // line's end and is refused.
        if (!name || !length ||
            std::from_chars(length->data(), length->data() + length->size(), size).ptr !=
                length->data() + length->size() ||
            size > text.size()) {
            return std::nullopt;
        }
        sources.files[std::string(*name)] = linesOf(text.substr(0, size));
        text.remove_prefix(size);
    }
    return sources;
}

}  // namespace draw
