#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "draw/layout.hpp"
#include "observe/moment.hpp"
#include "observe/trace.hpp"

// A question about a write before it is shown, for a learner who predicts it, made from what the
// run recorded of it: what the write stores into, the choices (for a pointer, every node of the
// picture and null; for a value, the values in scope) and which of them it stored. The answer is
// the run's own: nothing here works out what the code would do.
namespace draw {

// What a write stores, as the page's "Ask about" sorts it: links and head pointers, every
// pointer, every write.
enum class Asked : std::uint8_t { Link, Head, Pointer, Value };

struct Choice {
    std::string id;    // what the page hands back: a node's address, "0" for null, "new", a value
    std::string name;  // how it is told: "3, 2nd node in listA's row", "null", "header"
};

struct Question {
    Asked asked = Asked::Link;
    std::string subject;  // "the link of 1", "previous", "listA", "the new node's value"
    std::string words;    // "where will the link of 1 point?"
    std::vector<Choice> choices;
    std::size_t right = 0;  // the choice the write stored
};

// The question about the write `record`, at `before`, the moment just before it, in the layout of
// its step. None for a write of memory that is no node, root or variable.
std::optional<Question> questionOf(const Layout& layout, const observe::Moment& before,
                                   const observe::Record& record, const observe::SiteTable& table);

// A node as a choice names it: its value, then its place, "3, 2nd node in listA's row"; a header
// node by its name alone.
std::string choiceName(const Layout& layout, const observe::Moment& moment, observe::Address node);

}  // namespace draw
