// The page's only way into the list code, compiled with it into one WebAssembly module. Every list
// operation and every picture is the C++ of node/, weave/, turnabout/, output/ and draw/; the page
// (its script, through lists_module.mjs) only puts what the module hands over on the screen.
//
// The boundary, in the order the page uses it. Every text is UTF-8 ended by a zero byte, valid
// until the next call; a JSON value is one such text.
//
//   A text the page hands in goes into textBuffer(length), room for that many bytes: the site
//   table, the sources, or a name that the next call takes (as its address and length: every
//   choice the page passes is named, never numbered).
//
//   Set-up, once: with the site table's text in textBuffer(), useSites(records) reads it and
//   readies the trace log (returns the log's address for the observer, or 0); useSources() reads
//   the list code's source files from it (each file's name and a newline, its length in bytes and
//   a newline, then its text). pictureStyle() is the
//   style every picture carries, pageColours() the page's colours as CSS custom properties (both
//   for the page's assembly). facts() is JSON:
//     { cap, values: { weave: [[A...], [B...]], turnabout: [[...]] },
//       codes: [{ id, words, file, replaces, correctFile, programs: ["weave", ...] }, ...],
//       levels: [{ id: "links", words: "links and head pointers", asks: ["link", "head"] }, ...] }
//   cap is the most values a list may hold; values the programs' own; codes the classic mistakes a
//   run may make in place of the list code's own (observe/mistakes.def); levels what Predict may
//   ask.
//
//   A run: the page writes the values into valueBuffer() (list A's then list B's, or turnabout's),
//   then runWeave(countA, countB, code) or runTurnabout(count, code) performs it with the code
//   named `code` in place of the list code's own (a mistake's id of facts().codes, or "as-written"
//   for the program's own code), replacing the run before, and returns JSON: { steps: [{ code,
//   writes }], records, stopped, stoppedWords } (code: the calls the step makes, one a line;
//   writes: how many moments of the list code's own lines it has, its writes, its releases, its
//   reads of what was never written and where it stopped; records: how many the observer made;
//   stopped: null, or why the run stopped in its last step, a word of observe::kStops ("null",
//   "released", "outside", "released-twice", "released-no-node" or "bound"); stoppedWords: what
//   the page says of it, "" for a run not stopped), or { error } where a count is outside 0 to cap
//   or the code is not the program's. Where the observer stops a run,
//   the module's "trace" import (fault, or full for the bound) does not return: the page puts the
//   stack pointer (exported) back as it was before the call and calls stopRun(), which hands over
//   what the run recorded, as runWeave does.
//   step(s) is JSON: { code, words, end, notable }: what the whole step did in words, its lists as
//   it ended, read from the real nodes, in text, and its moments that release a node, read what
//   nothing wrote, lose nodes or stop the run: [{ write, effect, file, line, lost }] (as a
//   moment's, below), found without drawing one.
//
//   A moment, just after write w (from 0) of step s (0 for a step that writes nothing), as the
//   page shows it to a learner who watches (p 0) or who predicts each write (p 1: a node made in
//   the step that no list reaches yet stands apart from the rows, draw::predictingLayoutOf):
//   moment(s, w, p) is JSON:
//     { words,        what the write did: "Line 16 of weave/sorted_list.cpp, in insertNode: ..."
//       picture,      the picture as SVG without its key, for the page (it names the part to follow
//                     in data-focus, each node's address in data-node)
//       key,          the picture's key as HTML
//       text,         the picture in text, a line each
//       output,       what the program had written by then
//       source,       { file, first, last, line }: the function's lines and the write's; null where
//                     nothing was observed
//       stack,        the list functions running: "mergeLists › insertNode"
//       after,        at a step's last write, what the step does after it before it ends, and at
//                     the run's, the nodes it never released; else ""
//       stopped,      at the last moment of a run that stopped, why; else ""
//       effect,       what the write did, a word of observe::kEffects: "variable", "node-value"
//                     (a node's value), "link", "head", "memory", "release", "unwritten" (a read
//                     of what nothing wrote), "stopped" (where the run stopped); "" at a step that
//                     writes nothing
//       lost,         the nodes the write left that nothing reaches any more, by name
//       leaked }      at the run's last moment, where it ended, the nodes it never released
//   answered(s, w, chosen, p) is the same where a learner answered the write's question with the
//   node `chosen` (0 for null, or an answer that is no node) and the write stored another: both
//   nodes outlined in the picture and the key, and with `saved`, that picture as savedPicture
//   gives it.
//   savedPicture(s, w, p) is the picture as a standalone SVG with its key, to be saved.
//   plan(s, w, as) is JSON: the plan of the picture named `as`, every box, arrow, text and band
//   where it stands (draw/plan.hpp), for the tests to measure: "watching" and "predicting", the
//   moment's as moment(s, w, p) draws it; "asked", the picture shown while the question about
//   write w waits, asked about every write. null for any other name.
//
//   What each costs: the module keeps the moment it made last, and makes one of the same step at a
//   later write from it, by the records between; any other moment replays its step from its start.
//
//   A question, about write w of step s before it is shown, to a learner who asks about the level
//   of facts().levels whose id is `level`: question(s, w, level) is JSON, or null where the write
//   is no question at that level, or no level has that id:
//     { kind,         what the write stores, a word of draw::kAsked: "link" (a node's), "head" (a
//                     list's head pointer), "pointer" (a variable's) or "value" (a node's or a
//                     variable's: no pointer)
//       words,        "where will the link of 1 point?"
//       asked,        the same after the line about to run: "Line 24, `current->next = ...`: ..."
//       subject,      what the write stores into: "the link of 1"
//       choices,      [{ id, name, node, role }]: node says whether the choice is a node's address;
//                     role what it is: "node", "header", "null", "new", "root" or "value"
//       answer,       the id of the choice the write stored
//       right,        what the page says of a right answer
//       why,          why the line stored what it did, for a wrong one
//       source,       where the write is, as a moment's
//       before }      the moment it is asked at, as a predicting learner's moment is shown, and
//                     what the page shows while it waits: { words (the write before's, or which
//                     step begins), picture (with a target for each answer that is no node:
//                     data-choice="0" for null, "new" for a new node; data-focus names what is
//                     asked about), key, text, output, stack }
//   Made from the moment just before the write and what the run recorded of it.
//
//   Where each is made: the set-up here, below; a run and its steps in module_run.cpp; a moment,
//   an answered one and a saved picture in module_moment.cpp; a question in module_question.cpp; a
//   plan in module_plan.cpp; and what they all keep between calls in module_state.hpp.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "draw/json.hpp"
#include "draw/palette.hpp"
#include "draw/question.hpp"
#include "draw/sources.hpp"
#include "draw/svg_picture.hpp"
#include "observe/code_choice.hpp"
#include "observe/trace.hpp"
#include "observe/trace_log.hpp"
#include "page/module_state.hpp"
#include "turnabout/values.hpp"
#include "weave/values.hpp"

using draw::Json;
using namespace page;

namespace {

// The most records a run may make. A run at the cap makes a few thousand; only list code that
// loops without end makes more, and the observer then ends the run.
constexpr std::uint32_t kRecordBound = 1U << 16U;

// Operator new returns null on failure in a C++ library built without exceptions. Whatever fails
// to allocate ends the run as createNode does: with exit status 1.
const bool endsOnExhaustion = [] {
    std::set_new_handler([] { std::exit(EXIT_FAILURE); });  // NOLINT(concurrency-mt-unsafe)
    return true;
}();

template <typename List>
void writeValues(Json& json, const List& list) {
    json.open('[');
    for (const std::int32_t value : list) {
        json.number(std::int64_t{value});
    }
    json.close(']');
}

}  // namespace

LISTDEMO_EXPORT(valueBuffer) std::int32_t* valueBuffer() {
    static_cast<void>(endsOnExhaustion);
    return values.data();
}

// The page's colours, as CSS custom properties in the light scheme and the dark, which the page's
// style is written after.
LISTDEMO_EXPORT(pageColours) const char* pageColours() { return handOver(draw::pageColours()); }

// The style every picture carries, which the page's policy allows by its hash.
LISTDEMO_EXPORT(pictureStyle) const char* pictureStyle() { return handOver(draw::pictureStyle()); }

namespace {

// The programs that call a function, as the facts name them.
void writePrograms(Json& json, bool inWeave, bool inTurnabout) {
    json.key("programs").open('[');
    if (inWeave) {
        json.string("weave");
    }
    if (inTurnabout) {
        json.string("turnabout");
    }
    json.close(']');
}

// Each function whose lines a learner may order: its lines as written, and the orders that do not
// compile, each with the compiler's first error.
void writeArrangeable(Json& json) {
    const std::span<const observe::OrderLine> lines = observe::orderLines();
    for (std::size_t at = 0; at < lines.size();) {
        const observe::OrderLine& first = lines[at];
        json.open('{').field("function", first.function);
        writePrograms(json, first.inWeave, first.inTurnabout);
        json.key("lines").open('[');
        for (; at < lines.size() && lines[at].function == first.function; ++at) {
            json.string(lines[at].text);
        }
        json.close(']').key("errors").open('[');
        const std::string prefix = std::string(first.function) + ":";
        for (const observe::OrderError& error : observe::orderErrors()) {
            if (error.id.starts_with(prefix)) {
                json.open('{')
                    .field("order", error.id.substr(prefix.size()))
                    .field("line", error.line)
                    .field("words", error.words)
                    .close('}');
            }
        }
        json.close(']').close('}');
    }
}

}  // namespace

LISTDEMO_EXPORT(facts) const char* facts() {
    Json json(handed);
    json.open('{').field("cap", kValueCap).key("values").open('{').key("weave").open('[');
    writeValues(json, weave::kListAValues);
    writeValues(json, weave::kListBValues);
    json.close(']').key("turnabout").open('[');
    writeValues(json, turnabout::kListValues);
    json.close(']').close('}').key("codes").open('[');
    for (const observe::Replacement& mistake : observe::mistakes()) {
        json.open('{')
            .field("id", mistake.id)
            .field("words", mistake.words)
            .field("file", mistake.file)
            .field("replaces", mistake.replaces)
            .field("correctFile", mistake.correctFile);
        writePrograms(json, mistake.inWeave, mistake.inTurnabout);
        json.close('}');
    }
    json.close(']').key("levels").open('[');
    for (const draw::AskLevel& level : draw::askLevels()) {
        json.open('{').field("id", level.id).field("words", level.words).key("asks").open('[');
        for (const draw::Asked asked : level.asks) {
            json.string(draw::askedWord(asked));
        }
        json.close(']').close('}');
    }
    json.close(']').key("arrangeable").open('[');
    writeArrangeable(json);
    json.close(']').close('}');
    return handed.c_str();
}

// Room for `length` bytes of a text the page hands in: the site table's, which useSites() reads,
// the sources', which useSources() reads, or a name, for the call that takes it.
LISTDEMO_EXPORT(textBuffer) char* textBuffer(std::int32_t length) {
    loading.assign(static_cast<std::size_t>(std::max(length, 0)), '\0');
    return loading.data();
}

// Reads the site table from textBuffer() and readies the trace log to observe by it, with room for
// `records` records (0 for the module's own bound). Returns the address of the log, for the
// observer, or 0 when the table cannot be read.
LISTDEMO_EXPORT(useSites) observe::TraceLog* useSites(std::uint32_t records) {
    table = observe::parseSiteTable(loading);
    loading = {};
    if (!table) {
        return nullptr;
    }
    observe::readyTraceLog(*table, records == 0 ? kRecordBound : records);
    return &observe::traceLog();
}

// Reads the sources from textBuffer(); false when they cannot be read.
LISTDEMO_EXPORT(useSources) bool useSources() {
    std::optional<draw::Sources> read = draw::parseSources(loading);
    loading = {};
    if (read) {
        sources = std::move(*read);
    }
    return read.has_value();
}
