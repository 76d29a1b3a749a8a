#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The list code's source files, as the page shows them beside each write: what the questions and
// the verdicts quote of a line.
namespace draw {

struct Sources {
    std::map<std::string, std::vector<std::string>, std::less<>> files;  // each file's lines

    // The line `number` (from 1) of `file`; empty where there is none.
    [[nodiscard]] std::string_view line(std::string_view file, int number) const;
};

// The files from one text: each file's name and a newline, the length of its text in bytes and a
// newline, then its text. Null where the text is not of that form.
std::optional<Sources> parseSources(std::string_view text);

}  // namespace draw
