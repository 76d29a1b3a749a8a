#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/sources.hpp"
#include "observe/moment.hpp"
#include "observe/step.hpp"
#include "observe/trace.hpp"

// The pictures in words: for people who cannot see them, for the page's text beside them, and for
// the tests. Each says what the records say, and nothing the drawing would have to work out.
namespace draw {

// A node as the words name it: its value, "header" for a header node, "?" before its value is
// written.
std::string nameOf(const observe::Moment& moment, observe::Address node);

// What a write into a node's value writes into, as the words name it, from the moment just after
// it: "the new node's value" where the node was made in the step and nothing had written its value
// before, else "the value of 12", the node named by the value it held.
std::string valueSubject(const observe::Moment& after);

// Whether that write is the one that gives a node just made its first value.
bool intoNewNode(const observe::Moment& after);

// 65536 as "65,536".
std::string withThousands(std::size_t number);

// Names as a sentence lists them: "2, 3 and 4"; with `last` " or ", "previous or current".
std::string namesOf(const std::vector<std::string>& names, std::string_view last = " and ");

// "1st", "2nd", "3rd", "4th", "11th", "21st".
std::string ordinal(std::size_t position);

// The picture as text, a line each: every root's list ("listA → 0 → 12 → null"), the nodes that no
// list reaches, the nodes released, and each running function's variables ("insertNode: head →
// listA, value = 36, current → 12").
std::string textOf(const observe::Moment& moment, const observe::SiteTable* table);

// Lines of text as one line, each after a semicolon.
std::string inOneLine(const std::string& text);

// What the write that `after` is the moment just after did, as its `written` holds it: "Line 16 of
// weave/sorted_list.cpp, in insertNode: current now points at 36.", or for a release, "Line 22 of
// node/node.cpp, in freeNodes: 4 is released; first still holds its address." Empty where it holds
// no write.
// With `sources`, a stop through null names the pointer the line reads through.
std::string writeWords(const observe::Moment& after, const observe::SiteTable& table,
                       const Sources* sources = nullptr);

// The list functions running, outermost first: "mergeLists › insertNode › createNode".
std::string callStack(const observe::Moment& moment, const observe::SiteTable& table);

// Where a write is in the source: the file, the lines of the function that made it and the line
// of the write.
struct SourcePlace {
    std::string file;      // from the project's root: "weave/sorted_list.cpp"
    std::string function;  // "insertNode"
    int firstLine = 0;
    int lastLine = 0;
    int line = 0;
};

// Where `written` was made; none where it is no write of a site the table knows.
std::optional<SourcePlace> sourceOf(const observe::Written& written,
                                    const observe::SiteTable& table);

// What a step does after its last write, before it ends, that the moment after that write does
// not show: output it writes still, and roots the program itself sets (the list code's caller,
// whose stores are not observed): "After this write, before the step ends, the program sets listA →
// 0."; and after the run's last step, the nodes it never released. Empty when the step ends as that
// moment stands.
std::string afterWords(const observe::Run& run, const observe::Step& step,
                       const observe::Moment& last);

// The nodes the run never released, by name in the order they were met, where `step` is its last
// and it ended (a run that stopped did not); empty else.
std::vector<std::string> leakedNodes(const observe::Run& run, const observe::Step& step);

// Why the run stopped, for its last moment, where it did: at an access the page does not let the
// list code make, or at the most records a run may make (`bound`), with the loop that went on and
// what it went round. Empty for a run that did not stop.
std::string stopWords(const observe::Run& run, const observe::SiteTable& table, std::size_t bound);

// Where and why the page stopped a run: "step 3, write 5: a read or a write through null, where a
// native run would crash". `bound` is the most records a run may make. Empty for a run that was
// not stopped.
std::string stopPlace(const observe::Run& run, std::size_t bound);

// What the page says of a run it stopped, where and why, beside the run's controls: "The page
// stopped the run at step 3, write 5: a read or a write through null, where a native run would
// crash. Its last write tells more." Empty for a run that was not stopped.
std::string stoppedRunWords(const observe::Run& run, std::size_t bound);

// What the whole step did, in words, ending in its lists as text.
std::string stepWords(const observe::Run& run, const observe::Step& step,
                      const observe::SiteTable* table);

}  // namespace draw
