// The key: each mark, colour and arrow the step's pictures show, its swatch and its lines of words.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draw/planning.hpp"

namespace draw::planning {

using namespace geometry;

namespace {

// The words of `text`, in lines no wider than `width`.
std::vector<std::string> wrapped(std::string_view text, int width, int glyph) {
    std::vector<std::string> lines;
    std::string line;
    while (!text.empty()) {
        // With no space left, find gives npos, which min turns into the length of the text, so the
        // last word is the whole rest.
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        // Drops the space along with the word, but not past the end. "a bc" loses 2 characters and
        // leaves "bc", which then loses 2, not 3.
        text.remove_prefix(std::min(end + 1, text.size()));
        std::string longer = line;
        longer += line.empty() ? "" : " ";
        longer += word;
        // A line is broken only once it holds something, so a word wider than `width` gets a line
        // to itself and no empty line comes before it.
        if (!line.empty() && textWidth(longer, glyph) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// Collects the entries first and gives them places after, from `y` down. heightWithKey is set even
// when there are no entries.
void placeKey(Planner& planner, int y) {
    using Kind = KeyEntry::Kind;
    const Layout& layout = planner.layout;
    const Answer* answer = planner.answer;
    Picture& picture = planner.picture;
    for (const Mark mark : layout.marks) {
        picture.key.push_back({Kind::Mark, mark, std::string(meaningOf(mark))});
    }
    const Explained& shown = layout.explains;
    // The order here is the order in the key, after the marks. An address of 0 in the answer means
    // there is none, so its entry is left out.
    const std::initializer_list<std::pair<bool, KeyEntry>> others = {
        {shown.unknown, {Kind::Unknown, Mark::Plain, "?: a value or a link not written yet"}},
        {shown.thisWrite, {Kind::ThisWrite, Mark::Plain, "set by this write"}},
        {shown.earlier, {Kind::EarlierWrite, Mark::Plain, "set earlier in this step"}},
        {shown.variables,
         {Kind::Variable, Mark::Plain, "a variable of the list code, under the node it points at"}},
        {shown.headNames,
         {Kind::HeadNames, Mark::Plain,
          "list ← name: a variable that holds the address of the list's head pointer"}},
        {answer != nullptr && answer->chosen != 0,
         {Kind::Chosen, Mark::Plain, "dash-dot outline: your answer"}},
        {answer != nullptr && answer->stored != 0,
         {Kind::Stored, Mark::Plain, "outline: what the write stored"}},
    };
    for (const auto& [shows, entry] : others) {
        if (shows) {
            picture.key.push_back(entry);
        }
    }
    if (!picture.key.empty()) {
        y += 4;
    }
    // The words start 28 right of the margin, clear of the swatch. With a margin of 10, a layout
    // 300 wide leaves them 252.
    const int keyText = layout.width - kMargin * 2 - 28;
    // By reference, as the swatch's place is stored in the entry. It stands by the entry's first
    // line, and each further line pushes the next entry down by kTextLine.
    for (KeyEntry& entry : picture.key) {
        entry.swatch = {double(kMargin), y + 1.0};
        for (const std::string& line : wrapped(entry.meaning, keyText, kWordGlyph)) {
            picture.keyLabels.push_back({line, {kMargin + 28.0, y + 11.0}, 11, TextRole::Key});
            y += kTextLine;
        }
    }
    picture.heightWithKey = y + kMargin;
}

}  // namespace draw::planning
