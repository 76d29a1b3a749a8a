#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/layout.hpp"
#include "draw/sources.hpp"
#include "draw/words.hpp"
#include "observe/moment.hpp"
#include "observe/trace.hpp"
#include "observe/vocabulary.hpp"

// A question about a write before it is shown, for a learner who predicts it, made from what the
// run recorded of it: what the write stores into, the choices (for a pointer, every node of the
// picture and null; for a value, the values in scope) and which of them it stored. The answer is
// the run's own: nothing here works out what the code would do.
namespace draw {

// What a write stores, as the page's "Ask about" sorts it: a node's link, a list's head pointer, a
// variable's pointer, or a value (a node's or a variable's: no pointer).
enum class Asked : std::uint8_t { Link, Head, Pointer, Value };

struct AskedRow {
    Asked kind;
    std::string_view word;  // as the module's boundary names it
};

inline constexpr std::array kAsked{
    AskedRow{Asked::Link, "link"},
    AskedRow{Asked::Head, "head"},
    AskedRow{Asked::Pointer, "pointer"},
    AskedRow{Asked::Value, "value"},
};
static_assert(observe::inOrder(kAsked) && kAsked.back().kind == Asked::Value);

constexpr std::string_view askedWord(Asked asked) { return observe::rowOf(kAsked, asked).word; }

// What a learner who predicts may be asked about, as the page offers it ("Ask about"), each level
// with its name in the page's address, its words, and the kinds of write it asks.
struct AskLevel {
    std::string_view id;     // "links"
    std::string_view words;  // "links and head pointers"
    std::vector<Asked> asks;
};
const std::vector<AskLevel>& askLevels();

// The level whose id is `id`, or null.
const AskLevel* askLevel(std::string_view id);

// The level that asks about every kind of write.
const AskLevel& everyWrite();

// What a choice is: a node of the picture (the header among them), null, a node not made yet, a
// list's head pointer, or a value.
enum class ChoiceRole : std::uint8_t { Node, Header, Null, New, Root, Value };

struct ChoiceRoleRow {
    ChoiceRole kind;
    std::string_view word;  // as the module's boundary names it
};

inline constexpr std::array kChoiceRoles{
    ChoiceRoleRow{ChoiceRole::Node, "node"}, ChoiceRoleRow{ChoiceRole::Header, "header"},
    ChoiceRoleRow{ChoiceRole::Null, "null"}, ChoiceRoleRow{ChoiceRole::New, "new"},
    ChoiceRoleRow{ChoiceRole::Root, "root"}, ChoiceRoleRow{ChoiceRole::Value, "value"},
};
static_assert(observe::inOrder(kChoiceRoles) && kChoiceRoles.back().kind == ChoiceRole::Value);

struct Choice {
    std::string id;    // what the page hands back: a node's address, "0" for null, "new", a value
    std::string name;  // how it is told: "3, 2nd node in listA's row", "null", "header"
    ChoiceRole role = ChoiceRole::Value;

    // Whether `id` is the address of a node of the picture.
    [[nodiscard]] bool node() const {
        return role == ChoiceRole::Node || role == ChoiceRole::Header;
    }
};

constexpr std::string_view roleWord(ChoiceRole role) {
    return observe::rowOf(kChoiceRoles, role).word;
}

struct Question {
    Asked asked = Asked::Link;
    std::string subject;  // "the link of 1", "previous", "listA", "the new node's value"
    std::string words;    // "where will the link of 1 point?"
    std::vector<Choice> choices;
    std::size_t right = 0;  // the choice the write stored
};

// The question about the write that `after` is the moment just after (its `written`), asked at
// `before`, the moment just before it, in the layout of the picture the learner sees then; `row`
// is the lane of the list the step works on. None for a write of memory that is no node, root or
// variable, for a release, and for a write with one answer only, which cannot be answered wrong.
std::optional<Question> questionOf(const Layout& layout, const observe::Moment& before,
                                   const observe::Moment& after, const observe::SiteTable& table,
                                   std::size_t row);

// The question as the page asks it, and the line about to run, quoted from `sources`: "Where will
// the link of 1 point? Line 24: `current->next = previous;`"
std::string askedWords(const Question& question, const SourcePlace& place, const Sources& sources);

// What the page says of a right answer: "Right: the link of 1 now points at null."
std::string rightWords(const Question& question);

// Why the line stored what it did, for a wrong answer: what its right-hand side holds or returns,
// or what its loop gives its variable: "`current->next = previous;` sets the link of 2 to what
// `previous` holds: 1, 2nd node in list's row."
std::string whyWords(const Question& question, const SourcePlace& place, const Sources& sources);

// A node as a choice names it: its value, then its place, "3, 2nd node in listA's row"; a header
// node by its name alone.
std::string choiceName(const Layout& layout, const observe::Moment& moment, observe::Address node);

}  // namespace draw
