/*
 * Turns the text of a site table into a SiteTable and looks its entries up by number.
 * parseSiteTable splits each line into words, writes the "+N" words out in full and hands the row
 * to readRow, which picks a reader by the row's kind and word count. Rows may refer only to
 * functions and variables in rows above them, so order matters. One row that cannot be read
 * refuses the whole text.
 */
#include "observe/trace.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace observe {

namespace {

// The words of one row, split at spaces.
std::vector<std::string_view> wordsOf(std::string_view line) {
    // The words are views into the line, so the text behind it must outlive them.
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        line.remove_prefix(start);
        // The last word has no space after it: find gives npos, which min turns into the rest of
        // the line.
        const std::size_t end = std::min(line.find(' '), line.size());
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return words;
}

template <typename Number>
std::optional<Number> numberOf(std::string_view word) {
    Number number{};
    // The number must take up the whole word: "12" is read, while "12x", an empty word and a value
    // too large for the type give nothing.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return number;
}

std::optional<Holds> holdsOf(std::string_view word) {
    if (word == "node") {
        return Holds::Node;
    }
    if (word == "head") {
        return Holds::Head;
    }
    if (word == "value") {
        return Holds::Value;
    }
    return std::nullopt;
}

using Words = std::vector<std::string_view>;

std::optional<std::size_t> functionOf(const SiteTable& table, std::string_view word) {
    const auto found = numberOf<std::size_t>(word);
    // Only functions already in the table count, so a row naming a later function is refused.
    return found && *found < table.functions.size() ? found : std::nullopt;
}

bool readFunction(SiteTable& table, const Words& words) {
    const auto first = numberOf<int>(words[4]);
    const auto last = numberOf<int>(words[5]);
    // Functions are numbered from 0 without gaps, since a row's number must be the index it is
    // about to get. An unreadable number is an empty optional, which equals no size, so it is
    // refused here too.
    if (numberOf<std::size_t>(words[1]) != table.functions.size() || !first || !last) {
        return false;
    }
    table.functions.push_back({std::string(words[2]), std::string(words[3]), *first, *last});
    return true;
}

bool readVariable(SiteTable& table, const Words& words) {
    const auto owner = functionOf(table, words[2]);
    const auto holds = holdsOf(words[4]);
    const auto start = numberOf<std::uint32_t>(words[5]);
    const auto end = numberOf<std::uint32_t>(words[6]);
    // Variables follow the same rule: the third one must carry number 2, or the indexes in store
    // rows would point at the wrong entries.
    if (numberOf<std::size_t>(words[1]) != table.variables.size() || !owner || !holds || !start ||
        !end) {
        return false;
    }
    table.variables.push_back({*owner, std::string(words[3]), *holds, *start, *end});
    return true;
}

bool readLog(SiteTable& table, const Words& words) {
    const auto number = numberOf<std::uint32_t>(words[1]);
    const auto owner = functionOf(table, words[2]);
    const auto line = words.size() == 4 ? numberOf<int>(words[3]) : std::optional<int>(0);
    // The table's numbers are kept without kLogBit, so a row that has the bit set is refused.
    if (!number || !owner || !line || (*number & kLogBit) != 0) {
        return false;
    }
    const LogKind kind = words[0] == "entry"  ? LogKind::Entry
                         : words[0] == "exit" ? LogKind::Exit
                                              : LogKind::Release;
    table.logs[*number] = LogInfo{kind, *owner, *line};
    return true;
}

// A store's variable, if it names one, and whether it is a parameter's copy on entry.
bool readStore(const SiteTable& table, const Words& words, SiteInfo& site) {
    if (words[5] != "-") {
        const auto variable = numberOf<std::size_t>(words[5]);
        // The variable must belong to the function the store is in, so site.function has to be set
        // before this call.
        if (!variable || *variable >= table.variables.size() ||
            table.variables[*variable].function != site.function) {
            return false;
        }
        site.variable = variable;
    }
    if (words[6] != "0" && words[6] != "1") {
        return false;
    }
    site.onEntry = words[6] == "1";
    return true;
}

bool readSite(SiteTable& table, const Words& words) {
    const bool store = words[0] == "store";
    const auto number = numberOf<std::uint32_t>(words[1]);
    const auto owner = functionOf(table, words[2]);
    const auto line = numberOf<int>(words[3]);
    const auto offset = numberOf<std::uint32_t>(words[4]);
    if (!number || !owner || !line || !offset || (*number & kLogBit) != 0) {
        return false;
    }
    // A load keeps these defaults, no variable and not on entry; for a store, readStore fills them
    // in.
    SiteInfo site{store ? SiteKind::Store : SiteKind::Load, *owner, *line, *offset, {}, false};
    if (store && !readStore(table, words, site)) {
        return false;
    }
    table.sites[*number] = site;
    return true;
}

// Reads one row into the table; false when it is not one of the table's forms.
bool readRow(SiteTable& table, const Words& words) {
    // Needs at least one word, which parseSiteTable ensures by skipping blank lines. The word
    // counts checked below are what let the readers index their words without checks of their own.
    const std::string_view kind = words.front();
    if (kind == "function" && words.size() == 6) {
        return readFunction(table, words);
    }
    if (kind == "variable" && words.size() == 7) {
        return readVariable(table, words);
    }
    if (((kind == "entry" || kind == "exit") && words.size() == 3) ||
        (kind == "release" && words.size() == 4)) {
        return readLog(table, words);
    }
    if ((kind == "store" && words.size() == 7) || (kind == "load" && words.size() == 5)) {
        return readSite(table, words);
    }
    return false;
}

}  // namespace

std::size_t Observer::recorded() const {
    // The volatile read fetches the counter from memory at each call, so a value read earlier is
    // not reused while records are still being made. Without a counter nothing has been recorded.
    return count == nullptr ? 0 : *static_cast<const volatile std::uint32_t*>(count);
}

// Gives null for a number the table does not have. The pointer leads into the table itself, so it
// must not be used after the table is gone.
const SiteInfo* SiteTable::site(std::uint32_t number) const {
    const auto found = sites.find(number);
    return found == sites.end() ? nullptr : &found->second;
}

const LogInfo* SiteTable::log(std::uint32_t number) const {
    const auto found = logs.find(number);
    return found == logs.end() ? nullptr : &found->second;
}

std::optional<SiteTable> parseSiteTable(std::string_view text) {
    SiteTable table;
    // Each kind's row before, its words as written out in full, which a "+N" counts from.
    constexpr std::array<std::string_view, 7> kKinds{"function", "variable", "entry", "exit",
                                                     "release",  "store",    "load"};
    // The one slot beyond the kinds takes rows of an unknown kind, for which the find below ends
    // at kKinds.size(); readRow then refuses them.
    std::array<std::vector<std::string>, kKinds.size() + 1> before;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::vector<std::string_view> written = wordsOf(text.substr(0, end));
        // Steps over the newline as well, except after a last line that has none, where end + 1
        // would lie past the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (written.empty()) {
            continue;
        }
        std::vector<std::string>& last = before.at(static_cast<std::size_t>(
            std::find(kKinds.begin(), kKinds.end(), written.front()) - kKinds.begin()));
        std::vector<std::string> full;
        for (std::size_t at = 0; at < written.size(); ++at) {
            const std::string_view word = written[at];
            if (!word.starts_with('+')) {
                full.emplace_back(word);
                continue;
            }
            const auto by = numberOf<std::uint32_t>(word.substr(1));
            // Counts from the same column of the last row of this kind: after "store 5 0 12 8 -
            // 0", the row "store +1 0 +2 8 - 0" reads as "store 6 0 14 8 - 0". A "+N" with no
            // number above it, as in the first row of a kind, refuses the text.
            const auto from = at < last.size() ? numberOf<std::uint32_t>(last[at]) : std::nullopt;
            if (!by || !from) {
                return std::nullopt;
            }
            full.push_back(std::to_string(*from + *by));
        }
        // Keeps the sums rather than the "+N" words, so that the next row of the kind can count on
        // from them.
        last = full;
        // These views lead into full, which lasts only for this row; the readers copy the names
        // they keep into strings.
        const std::vector<std::string_view> words(full.begin(), full.end());
        if (!readRow(table, words)) {
            return std::nullopt;
        }
    }
    return table;
}

}  // namespace observe
