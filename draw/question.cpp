#include "draw/question.hpp"

#include <algorithm>
#include <cstddef>
#include <set>

#include "draw/words.hpp"

namespace draw {

using observe::Address;
using observe::Effect;
using observe::Holds;
using observe::Moment;
using observe::Root;
using observe::SiteTable;
using observe::VariableInfo;
using observe::VariableState;

namespace {

// Every node of the picture (a node just freed too, which the picture still shows), row by row
// from the left, and null; for a variable, also a node that is not in the picture yet, as one that
// allocation returns.
std::vector<Choice> nodeChoices(const Layout& layout, const Moment& before, bool newNode) {
    std::vector<Choice> choices;
    for (const Lane& lane : layout.lanes) {
        for (const Column& column : lane.columns) {
            if (column.folded == 0 && before.nodes.contains(column.node)) {
                choices.push_back({std::to_string(column.node),
                                   choiceName(layout, before, column.node),
                                   observe::isHeader(before, column.node) ? ChoiceRole::Header
                                                                          : ChoiceRole::Node});
            }
        }
    }
    choices.push_back({"0", "null", ChoiceRole::Null});
    if (newNode) {
        choices.push_back({"new", "a new node, not in the picture yet", ChoiceRole::New});
    }
    return choices;
}

// The values a learner could take for the one the write stores, as the moment holds them: each
// running function's values, those of the nodes its variables hold (the other list's, in a merge),
// 0, and while that makes fewer than three, those of the nodes of the row the step works on (the
// node before, in an insertion); and the one the write stores.
std::vector<Choice> valueChoices(const Layout& layout, const Moment& before, std::int32_t stored,
                                 const SiteTable& table, std::size_t row) {
    // The set drops duplicates and sorts ascending, so the position of the right answer depends on
    // its size and not on when it was added. Storing 36 while a variable's node holds 12 gives 0,
    // 12, 36, with the right answer at index 2. Since the stored value is put in first, the lookup
    // in questionAbout always finds it.
    std::set<std::int32_t> values{stored, 0};
    for (const observe::Frame& frame : before.frames) {
        for (const VariableState& state : observe::liveVariables(frame, table)) {
            const Holds holds = table.variables[state.variable].holds;
            const auto node = before.nodes.find(state.value);
            // A variable that holds a head pointer adds nothing here, and neither does a node
            // variable whose address is not among the moment's nodes, such as null, or whose node
            // has no known value yet.
            if (holds == Holds::Value) {
                values.insert(observe::valueOf(state.value));
            } else if (holds == Holds::Node && node != before.nodes.end() &&
                       node->second.dataKnown) {
                values.insert(node->second.data);
            }
        }
    }
    // A row past the last lane is allowed and simply adds no values.
    if (row < layout.lanes.size()) {
        for (const Column& column : layout.lanes[row].columns) {
            const auto node = before.nodes.find(column.node);
            // Tested before each insertion, and on distinct values: from 0 and 36, a row of 36, 5,
            // 8 adds nothing for 36, reaches three with 5 and stops before 8.
            if (values.size() >= 3) {
                break;
            }
            if (node != before.nodes.end() && node->second.dataKnown) {
                values.insert(node->second.data);
            }
        }
    }
    std::vector<Choice> choices;
    std::transform(values.begin(), values.end(), std::back_inserter(choices),
                   [](std::int32_t value) {
                       return Choice{std::to_string(value), std::to_string(value)};
                   });
    return choices;
}

// A node as the question's subject names it: by its value, or where another node of the picture
// holds the same, by its value and its place.
std::string uniqueName(const Layout& layout, const Moment& before, Address node) {
    const std::string name = nameOf(before, node);
    // The places can include nodes this moment does not hold; those are not counted as sharing the
    // name, since the learner cannot confuse a node with one that is not shown.
    const bool shared =
        std::any_of(layout.places.begin(), layout.places.end(), [&](const auto& at) {
            return at.first != node && before.nodes.contains(at.first) &&
                   nameOf(before, at.first) == name;
        });
    return shared ? choiceName(layout, before, node) : name;
}

// Gives choices.size() when no choice has the id; callers use that value as "not found".
std::size_t indexOf(const std::vector<Choice>& choices, const std::string& id) {
    const auto found = std::find_if(choices.begin(), choices.end(),
                                    [&](const Choice& choice) { return choice.id == id; });
    return static_cast<std::size_t>(found - choices.begin());
}

// Where the pointer the write stores is among the choices: a node of the picture, null, or else
// a node the picture does not hold yet.
// The choice of the node a write stored: a node of the picture, null, or a block just allocated
// that nothing holds yet, a new node; none (past the choices) for an address that is no node's.
std::size_t storedNode(std::vector<Choice>& choices, const Moment& before, Address stored) {
    const bool allocated =
        std::any_of(before.allocated.begin(), before.allocated.end(),
                    [stored](const auto& block) { return block.first == stored; });
    if (stored != 0 && !before.nodes.contains(stored)) {
        if (!allocated) {
            return choices.size();
        }
        if (indexOf(choices, "new") == choices.size()) {
            choices.push_back({"new", "a new node, not in the picture yet", ChoiceRole::New});
        }
        return indexOf(choices, "new");
    }
    return indexOf(choices, std::to_string(stored));
}

}  // namespace

namespace {

// The result is a view into the text passed in and must not outlive it.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // A blank line has to leave here: substr would throw on a start of npos.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Where the one `=` of an assignment stands (none of ==, !=, <=, >=), or npos where the line has
// none or more than one.
std::size_t assignmentIn(std::string_view code) {
    std::size_t found = std::string_view::npos;
    for (std::size_t at = 0; at < code.size(); ++at) {
        // Both neighbours are checked because each half of "==" must fail: the first for the "="
        // after it, the second for the "=" before it.
        const bool lone =
            code[at] == '=' && (at + 1 == code.size() || code[at + 1] != '=') &&
            (at == 0 || std::string_view("=!<>").find(code[at - 1]) == std::string_view::npos);
        if (lone) {
            // A second assignment, as in `a = b = c;`, leaves no single target and value to speak
            // of, so the search gives up.
            if (found != std::string_view::npos) {
                return std::string_view::npos;
            }
            found = at;
        }
    }
    return found;
}

// A range-for's variable and its range: "for (const std::int32_t value : values)" gives value and
// values.
std::optional<std::pair<std::string_view, std::string_view>> rangeFor(std::string_view code) {
    // The prefix is matched exactly, with one space, and its 5 characters are the offset at which
    // the inside begins.
    if (!code.starts_with("for (") || code.find(')') == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view inside = code.substr(5, code.find(')') - 5);
    // The spaces around the colon keep the "::" of a qualified type name from being taken for the
    // separator.
    const std::size_t colon = inside.find(" : ");
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    // Walks back from the separator over the variable's name, which leaves out the type before it.
    std::size_t start = colon;
    while (start > 0 && isWordCharacter(inside[start - 1])) {
        --start;
    }
    std::size_t end = colon + 3;
    while (end < inside.size() && isWordCharacter(inside[end])) {
        ++end;
    }
    const std::string_view variable = inside.substr(start, colon - start);
    const std::string_view range = inside.substr(colon + 3, end - colon - 3);
    // The range must be a plain name that runs to the end. With `values()` the inside is cut at
    // the first ")", the walk stops at "(", and the loop is refused.
    if (variable.empty() || range.empty() || end != inside.size()) {
        return std::nullopt;
    }
    return std::pair{variable, range};
}

std::string quoted(std::string_view code) {
    std::string text(1, '`');
    text.append(code);
    text.push_back('`');
    return text;
}

}  // namespace

// Each level asks everything the one before it asks and one kind more. The list is built on the
// first call, and the reference stays valid afterwards.
const std::vector<AskLevel>& askLevels() {
    static const std::vector<AskLevel> levels = {
        {"links", "links and head pointers", {Asked::Link, Asked::Head}},
        {"pointers", "every pointer", {Asked::Link, Asked::Head, Asked::Pointer}},
        {"writes", "every write", {Asked::Link, Asked::Head, Asked::Pointer, Asked::Value}},
    };
    return levels;
}

const AskLevel* askLevel(std::string_view id) {
    const std::vector<AskLevel>& levels = askLevels();
    const auto found = std::find_if(levels.begin(), levels.end(),
                                    [id](const AskLevel& level) { return level.id == id; });
    return found == levels.end() ? nullptr : &*found;
}

const AskLevel& everyWrite() {
    const std::vector<AskLevel>& levels = askLevels();
    const auto asksAll = [](const AskLevel& level) {
        return std::all_of(kAsked.begin(), kAsked.end(), [&](const AskedRow& kind) {
            return std::find(level.asks.begin(), level.asks.end(), kind.kind) != level.asks.end();
        });
    };
    return *std::find_if(levels.begin(), levels.end(), asksAll);
}

std::string askedWords(const Question& question, const SourcePlace& place, const Sources& sources) {
    std::string words = question.words;
    // The words are stored in lower case and capitalised only in this copy, so the question itself
    // stays unchanged.
    if (!words.empty() && 'a' <= words.front() && words.front() <= 'z') {
        words.front() = static_cast<char>(words.front() - 'a' + 'A');
    }
    return words + " Line " + std::to_string(place.line) + ": " +
           quoted(trimmed(sources.line(place.file, place.line)));
}

// Needs question.right to be a valid index. A link question gives, for example, "Right: the link
// of 36 now points at null."
std::string rightWords(const Question& question) {
    return "Right: " + question.subject +
           (question.asked == Asked::Value ? " is now " : " now points at ") +
           question.choices[question.right].name + ".";
}

std::string whyWords(const Question& question, const SourcePlace& place, const Sources& sources) {
    const std::string_view code = trimmed(sources.line(place.file, place.line));
    const std::string& stored = question.choices[question.right].name;
    const std::size_t assignment = assignmentIn(code);
    // The closing ";" is required because the next step cuts off one character for it. In `head =
    // node;` the "=" is at 5 of 12 characters, so 12 - 5 - 2 = 5 characters remain, " node",
    // trimmed to "node".
    if (assignment != std::string_view::npos && code.ends_with(';')) {
        const std::string_view value =
            trimmed(code.substr(assignment + 1, code.size() - assignment - 2));
        // Null gets a sentence of its own, as "what `nullptr` holds" would say nothing.
        if (value == "nullptr") {
            return quoted(code) + " sets " + question.subject + " to null.";
        }
        // A right side that ends in ")" is worded as a call that returns something, anything else
        // as a thing that holds it.
        return quoted(code) + " sets " + question.subject + " to what " + quoted(value) +
               (value.ends_with(')') ? " returns: " : " holds: ") + stored + ".";
    }
    if (const auto loop = rangeFor(code)) {
        return quoted(code) + " gives " + std::string(loop->first) + " the next value of " +
               quoted(loop->second) + ": " + stored + ".";
    }
    // Lines that are neither a single assignment nor a simple range-for end here, with a sentence
    // that claims nothing about how the line works.
    return "At " + quoted(code) + " the run stored " + stored + " in " + question.subject + ".";
}

std::string choiceName(const Layout& layout, const Moment& moment, Address node) {
    // Tested before the place is looked up, so a header is called that wherever it stands.
    if (observe::isHeader(moment, node)) {
        return "header";
    }
    const std::optional<Target> place = placeOf(layout, node);
    const std::string value = nameOf(moment, node);
    if (!place) {
        return value + ", not in the picture";
    }
    const std::size_t lane = place->lane;
    // Counted among the nodes the row shows now: a column kept for a node made later is empty.
    const std::vector<Column>& columns = layout.lanes[lane].columns;
    const auto before = columns.begin() + static_cast<std::ptrdiff_t>(place->column);
    // With three columns of which the first is still empty, the node in the third has one shown
    // node before it and is counted as 1 + 1 = 2, the second.
    const auto shown = std::count_if(columns.begin(), before, [&](const Column& column) {
        return moment.nodes.contains(column.node);
    });
    const std::string nth = ordinal(static_cast<std::size_t>(shown) + 1) + " node ";
    // Lanes and roots share their indices, so a lane past the last root belongs to none and takes
    // the loose lane's name.
    if (lane >= moment.roots.size()) {
        return value + ", " + nth + std::string(kLooseLaneName);
    }
    return value + ", " + nth + "in " + moment.roots[lane].name + "'s row";
}

namespace {

std::optional<Question> questionAbout(const Layout& layout, const Moment& before,
                                      const Moment& after, const SiteTable& table,
                                      std::size_t row) {
    const observe::Written& written = after.written;
    const std::uintptr_t stored = written.value;
    Question question;
    switch (written.effect) {
        case Effect::Next: {
            question.asked = Asked::Link;
            question.subject = "the link of " + uniqueName(layout, before, written.address);
            question.words = "where will " + question.subject + " point?";
            question.choices = nodeChoices(layout, before, false);
            question.right = storedNode(question.choices, before, stored);
            return question;
        }
        case Effect::Head: {
            const auto root =
                std::find_if(before.roots.begin(), before.roots.end(),
                             [&](const Root& r) { return r.address == written.address; });
            question.asked = Asked::Head;
            question.subject = root->name;
            question.words = "where will " + root->name + " point?";
            question.choices = nodeChoices(layout, before, false);
            question.right = storedNode(question.choices, before, stored);
            return question;
        }
        case Effect::Data: {
            question.asked = Asked::Value;
            question.subject = valueSubject(after);
            question.words = intoNewNode(after) ? "which value will the new node hold?"
                                                : "what will " + question.subject + " be?";
            question.choices = valueChoices(layout, before, observe::valueOf(stored), table, row);
            question.right = indexOf(question.choices, std::to_string(observe::valueOf(stored)));
            return question;
        }
        case Effect::Variable:
            break;
        default:
            return std::nullopt;
    }
    const VariableInfo& variable = table.variables[written.variable];
    question.subject = variable.name;
    switch (variable.holds) {
        case Holds::Node:
            question.asked = Asked::Pointer;
            question.words = "where will " + variable.name + " point?";
            question.choices = nodeChoices(layout, before, true);
            question.right = storedNode(question.choices, before, stored);
            break;
        case Holds::Head:
            question.asked = Asked::Pointer;
            question.words = "which head pointer will " + variable.name + " hold?";
            for (const Root& root : before.roots) {
                question.choices.push_back(
                    {std::to_string(root.address), root.name, ChoiceRole::Root});
            }
            question.choices.push_back({"0", "null", ChoiceRole::Null});
            question.right = indexOf(question.choices, std::to_string(stored));
            break;
        case Holds::Value:
            question.asked = Asked::Value;
            question.words = "what will " + variable.name + " hold?";
            question.choices = valueChoices(layout, before, observe::valueOf(stored), table, row);
            question.right = indexOf(question.choices, std::to_string(observe::valueOf(stored)));
            break;
    }
    return question;
}

}  // namespace

std::optional<Question> questionOf(const Layout& layout, const Moment& before, const Moment& after,
                                   const SiteTable& table, std::size_t row) {
    std::optional<Question> question = questionAbout(layout, before, after, table, row);
    if (question && question->right >= question->choices.size()) {
        // What was stored is no answer a learner could give: an address that is no node's, or a
        // head variable's that is no root's.
        return std::nullopt;
    }
    if (question && question->choices.size() < 2) {
        return std::nullopt;  // a question that cannot be answered wrong is no question
    }
    return question;
}

}  // namespace draw
