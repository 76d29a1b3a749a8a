// The page's only way into the list code, compiled with it into one WebAssembly module. Every list
// operation and every picture is the C++ of node/, weave/, turnabout/, output/ and draw/; the page
// (lists.js, through lists_module.mjs) only puts what the module hands over on the screen.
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

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "draw/json.hpp"
#include "draw/layout.hpp"
#include "draw/marks.hpp"
#include "draw/palette.hpp"
#include "draw/plan.hpp"
#include "draw/plan_json.hpp"
#include "draw/question.hpp"
#include "draw/sources.hpp"
#include "draw/svg_picture.hpp"
#include "draw/words.hpp"
#include "observe/code_choice.hpp"
#include "observe/step.hpp"
#include "observe/trace.hpp"
#include "observe/trace_log.hpp"
#include "observe/turnabout_steps.hpp"
#include "observe/weave_steps.hpp"
#include "turnabout/values.hpp"
#include "weave/values.hpp"

// Exports a function from the module under its own name. An attribute takes no template.
#define LISTDEMO_EXPORT(name) /* NOLINT(cppcoreguidelines-macro-usage) */ \
    extern "C" __attribute__((export_name(#name)))

using draw::Json;

namespace {

// The most values a list may hold on the page: enough for any example worth following by eye.
constexpr std::int32_t kValueCap = 20;

// The most records a run may make. A run at the cap makes a few thousand; only list code that
// loops without end makes more, and the observer then ends the run.
constexpr std::uint32_t kRecordBound = 1U << 16U;

// The moment just after one write, kept with its picture once planned: the page mostly moves on
// from the moment it showed by one write, and asks for the same moment again after an answer.
struct MomentCache {
    std::size_t step = 0;
    std::size_t write = 0;
    observe::Moment moment;                // cppcheck-suppress unusedStructMember
    std::optional<draw::Picture> picture;  // cppcheck-suppress unusedStructMember
    bool predicting = false;               // the picture's layout is a predicting learner's
};

// The module's state between the page's calls: weave's two lists side by side, or turnabout's one;
// the table of the list code's sites and its sources; the last run, the layout of each of its
// steps that has been shown, and the moment last shown.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::array<std::int32_t, 2 * kValueCap> values{};
std::string loading;  // the text of the table or the sources, as the page writes it
std::optional<observe::SiteTable> table;
draw::Sources sources;
observe::Run lastRun;
std::optional<observe::Recorder> recording;  // the run being performed
std::vector<std::optional<draw::Layout>> layouts;
std::optional<MomentCache> cached;
std::string handed;  // the text last handed to the page
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// Operator new returns null on failure in a C++ library built without exceptions. Whatever fails
// to allocate ends the run as createNode does: with exit status 1.
const bool endsOnExhaustion = [] {
    std::set_new_handler([] { std::exit(EXIT_FAILURE); });  // NOLINT(concurrency-mt-unsafe)
    return true;
}();

// Into the buffer every text is handed over in, which keeps its room from call to call.
const char* handOver(std::string_view text) {
    handed.assign(text);
    return handed.c_str();
}

const observe::SiteTable* sites() { return table ? &*table : nullptr; }

bool withinCap(std::int32_t count) { return 0 <= count && count <= kValueCap; }

template <typename List>
void writeValues(Json& json, const List& list) {
    json.open('[');
    for (const std::int32_t value : list) {
        json.number(std::int64_t{value});
    }
    json.close(']');
}

// The run's JSON, as runWeave, runTurnabout and stopRun hand it over.
const char* runJson() {
    Json json(handed);
    json.open('{').key("steps").open('[');
    for (const observe::Step& each : lastRun.steps) {
        json.open('{').field("code", each.code).field("writes", each.writes.size()).close('}');
    }
    json.close(']').field("records", lastRun.records.size()).key("stopped");
    if (lastRun.stop == observe::Stop::None) {
        json.null();
    } else {
        json.string(observe::rowOf(observe::kStops, lastRun.stop).word);
    }
    json.field("stoppedWords", draw::stoppedRunWords(lastRun, observe::traceLog().capacity));
    json.close('}');
    return handed.c_str();
}

// A name the page wrote into textBuffer() for the call that takes it.
std::string_view nameAt(const char* name, std::int32_t length) {
    return name == nullptr || length <= 0
               ? std::string_view{}
               : std::string_view(name, static_cast<std::size_t>(length));
}

// The code a run runs, by its name: the programs' own ("as-written", null), or a mistake of
// observe::mistakes(); none for a name that is neither, or a mistake not in `program`.
std::optional<const observe::Mistake*> codeNamed(std::string_view name, bool weave) {
    if (name == "as-written") {
        return nullptr;
    }
    const observe::Mistake* const mistake = observe::findMistake(name);
    if (mistake == nullptr || (weave ? !mistake->inWeave : !mistake->inTurnabout)) {
        return std::nullopt;
    }
    return mistake;
}

// Performs a run, `perform(recorder)`, with `code` in place of the list code's own, after releasing
// the last run, so that two never take memory at once; returns the run's JSON. Where the observer
// stops it, the page ends the call there and asks stopRun() for what it recorded.
template <typename Perform>
const char* replaceRun(const observe::Mistake* code, Perform perform) {
    lastRun = {};
    layouts.clear();
    cached.reset();
    recording.reset();
    recording.emplace(observe::Observation{{}, sites(), observe::isLiveBlock});
    recording->observation.observer =
        observe::beginRun(recording->heads.data(), sizeof(recording->heads));
    recording->output.observer = recording->observation.observer;
    observe::useCode(code);
    perform(*recording);
    observe::useCode(nullptr);
    lastRun = recording->finish();
    recording.reset();
    layouts.resize(lastRun.steps.size());
    return runJson();
}

const char* refused(const std::string& why) {
    Json json(handed);
    json.open('{').field("error", why).close('}');
    return handed.c_str();
}

const observe::Step* stepAt(std::int32_t step) {
    return step < 0 || static_cast<std::size_t>(step) >= lastRun.steps.size()
               ? nullptr
               : &lastRun.steps[static_cast<std::size_t>(step)];
}

// A step that is there and a write of it (0 for a step that writes nothing), or null.
const observe::Step* writeAt(std::int32_t step, std::int32_t write) {
    const observe::Step* chosen = stepAt(step);
    return chosen == nullptr || write < 0 ||
                   (static_cast<std::size_t>(write) >= chosen->writes.size() && write != 0)
               ? nullptr
               : chosen;
}

// Whether a step has writes that a table says what they are: its moments are replayed from what
// was observed, rather than shown as its end.
bool hasObservedWrites(const observe::Step& step) { return !step.writes.empty() && table; }

// The moment just after a step's write: the cached one, moved on by replaying the records since
// when it is of the same step and not later; else replayed from the step's start. A step without
// writes, or a run that nothing observed, shows the step's end.
MomentCache& momentAt(std::size_t step, std::size_t write) {
    const observe::Step& chosen = lastRun.steps[step];
    if (cached && cached->step == step && cached->write == write) {
        return *cached;
    }
    if (!hasObservedWrites(chosen)) {
        cached = MomentCache{step, 0, chosen.end, std::nullopt};
        return *cached;
    }
    if (cached && cached->step == step && cached->write < write) {
        observe::replay(cached->moment, lastRun, chosen.writes[cached->write] + 1,
                        chosen.writes[write], *table);
        cached->write = write;
        cached->picture.reset();
        return *cached;
    }
    cached =
        MomentCache{step, write, observe::momentAt(lastRun, chosen, write, *table), std::nullopt};
    return *cached;
}

// The moment just before a step's write: the one after the write before, with the records made
// since, up to this write's own. It keeps what the write before wrote as its `written`, so that
// its picture marks it still (nothing at the step's first write).
observe::Moment momentBefore(std::size_t step, std::size_t write) {
    const observe::Step& chosen = lastRun.steps[step];
    observe::Moment replayed = write == 0 ? chosen.start : momentAt(step, write - 1).moment;
    const observe::Written before = replayed.written;
    const std::size_t from = write == 0 ? chosen.firstRecord : chosen.writes[write - 1] + 1;
    if (chosen.writes[write] > from) {
        observe::replay(replayed, lastRun, from, chosen.writes[write] - 1, *table);
    }
    replayed.written = before;
    return replayed;
}

const draw::Layout& layoutAt(std::size_t step) {
    std::optional<draw::Layout>& layout = layouts[step];
    if (!layout) {
        layout = draw::layoutOf(lastRun, lastRun.steps[step], sites());
    }
    return *layout;
}

// What a moment of a step did, in words: its write's, or the whole step's where it has none.
std::string wordsOf(const observe::Step& step, const observe::Moment& moment) {
    return hasObservedWrites(step) ? draw::writeWords(moment, *table)
                                   : draw::stepWords(lastRun, step, sites());
}

// The layout of a moment of a step: the step's own, or for a learner who predicts, the moment's
// (draw::predictingLayoutOf).
draw::Layout layoutFor(std::size_t step, const observe::Moment& moment, bool predicting) {
    return predicting ? draw::predictingLayoutOf(layoutAt(step), lastRun.steps[step], moment)
                      : layoutAt(step);
}

// The picture of a moment, planned: the cached moment's, or one with a learner's wrong answer.
const draw::Picture& pictureOf(std::size_t step, MomentCache& entry, const draw::Answer* answer,
                               bool predicting) {
    const auto planned = [&] {
        return draw::planOf(layoutFor(step, entry.moment, predicting), lastRun.steps[step],
                            entry.moment, sites(), answer);
    };
    if (answer != nullptr) {
        static draw::Picture withAnswer;
        withAnswer = planned();
        return withAnswer;
    }
    if (!entry.picture || entry.predicting != predicting) {
        entry.picture = planned();
        entry.predicting = predicting;
    }
    return *entry.picture;
}

// A picture's name, for people who cannot see it: what the write did, then the lists.
std::string pictureName(const std::string& words, const observe::Moment& moment) {
    return words + " " + draw::inOneLine(draw::textOf(moment, sites()));
}

void writeSource(Json& json, const std::optional<draw::SourcePlace>& place) {
    json.key("source");
    if (!place) {
        json.null();
        return;
    }
    json.open('{')
        .field("file", place->file)
        .field("first", place->firstLine)
        .field("last", place->lastLine)
        .field("line", place->line)
        .close('}');
}

std::optional<draw::SourcePlace> sourceAt(const observe::Step& step,
                                          const observe::Moment& moment) {
    return hasObservedWrites(step) ? draw::sourceOf(moment.written, *table) : std::nullopt;
}

// The moment just after a step's write, as moment() and answered() hand it over.
const char* momentJson(std::int32_t step, std::int32_t write, const draw::Answer* answer,
                       bool predicting) {
    const observe::Step* chosen = writeAt(step, write);
    if (chosen == nullptr) {
        return "null";
    }
    const auto s = static_cast<std::size_t>(step);
    const auto w = static_cast<std::size_t>(write);
    MomentCache& entry = momentAt(s, w);
    const observe::Moment& now = entry.moment;
    const std::string words = wordsOf(*chosen, now);
    const draw::Picture& picture = pictureOf(s, entry, answer, predicting);
    Json json(handed);
    json.open('{')
        .field("words", words)
        .field("picture", draw::toSvg(picture, pictureName(words, now), false))
        .field("key", draw::keyHtml(picture))
        .field("text", draw::textOf(now, sites()))
        .field("output", observe::outputAt(lastRun, *chosen, w));
    writeSource(json, sourceAt(*chosen, now));
    json.field("stack", hasObservedWrites(*chosen) ? draw::callStack(now, *table) : "")
        .field("after", hasObservedWrites(*chosen) && w + 1 == chosen->writes.size()
                            ? draw::afterWords(lastRun, *chosen, now)
                            : "")
        .field("stopped", hasObservedWrites(*chosen) && s + 1 == lastRun.steps.size() &&
                                  w + 1 == chosen->writes.size()
                              ? draw::stopWords(lastRun, *table)
                              : "")
        .field("effect", hasObservedWrites(*chosen) ? observe::effectWord(now.written.effect) : "")
        .key("lost")
        .open('[');
    for (const observe::Address node :
         hasObservedWrites(*chosen) ? now.justLost : std::vector<observe::Address>{}) {
        json.string(draw::nameOf(now, node));
    }
    json.close(']').key("leaked").open('[');
    for (const std::string& node : w + 1 == std::max<std::size_t>(1, chosen->writes.size())
                                       ? draw::leakedNodes(lastRun, *chosen)
                                       : std::vector<std::string>{}) {
        json.string(node);
    }
    json.close(']');
    if (answer != nullptr) {
        json.field("saved", draw::toSvg(picture, pictureName(words, now), true));
    }
    json.close('}');
    return handed.c_str();
}

// A picture's plan, as plan() hands it over.
const char* planJson(const draw::Picture& picture) {
    Json json(handed);
    draw::writeJson(json, picture);
    return handed.c_str();
}

// A node of the run's last moment shown, or 0 where `address` is none.
observe::Address nodeOrNull(const observe::Moment& moment, std::uint32_t address) {
    return moment.nodes.contains(address) ? address : 0;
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

LISTDEMO_EXPORT(facts) const char* facts() {
    Json json(handed);
    json.open('{').field("cap", kValueCap).key("values").open('{').key("weave").open('[');
    writeValues(json, weave::kListAValues);
    writeValues(json, weave::kListBValues);
    json.close(']').key("turnabout").open('[');
    writeValues(json, turnabout::kListValues);
    json.close(']').close('}').key("codes").open('[');
    for (const observe::Mistake& mistake : observe::mistakes()) {
        json.open('{')
            .field("id", mistake.id)
            .field("words", mistake.words)
            .field("file", mistake.file)
            .field("replaces", mistake.replaces)
            .field("correctFile", mistake.correctFile)
            .key("programs")
            .open('[');
        if (mistake.inWeave) {
            json.string("weave");
        }
        if (mistake.inTurnabout) {
            json.string("turnabout");
        }
        json.close(']').close('}');
    }
    json.close(']').key("levels").open('[');
    for (const draw::AskLevel& level : draw::askLevels()) {
        json.open('{').field("id", level.id).field("words", level.words).key("asks").open('[');
        for (const draw::Asked asked : level.asks) {
            json.string(draw::askedWord(asked));
        }
        json.close(']').close('}');
    }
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

LISTDEMO_EXPORT(runWeave)
const char* runWeave(std::int32_t countA, std::int32_t countB, const char* code,
                     std::int32_t codeLength) {
    if (!withinCap(countA) || !withinCap(countB)) {
        return refused("weave takes at most " + std::to_string(kValueCap) + " values a list");
    }
    const std::optional<const observe::Mistake*> chosen = codeNamed(nameAt(code, codeLength), true);
    if (!chosen) {
        return refused("weave has no such code");
    }
    const std::span<const std::int32_t> all(values);
    return replaceRun(*chosen, [&](observe::Recorder& recorder) {
        observe::performWeave(
            all.first(static_cast<std::size_t>(countA)),
            all.subspan(static_cast<std::size_t>(countA), static_cast<std::size_t>(countB)),
            recorder);
    });
}

LISTDEMO_EXPORT(runTurnabout)
const char* runTurnabout(std::int32_t count, const char* code, std::int32_t codeLength) {
    if (!withinCap(count)) {
        return refused("turnabout takes at most " + std::to_string(kValueCap) + " values a list");
    }
    const std::optional<const observe::Mistake*> chosen =
        codeNamed(nameAt(code, codeLength), false);
    if (!chosen) {
        return refused("turnabout has no such code");
    }
    return replaceRun(*chosen, [&](observe::Recorder& recorder) {
        observe::performTurnabout(
            std::span<const std::int32_t>(values).first(static_cast<std::size_t>(count)), recorder);
    });
}

// The run the observer stopped midway (the page has ended the call that performed it, and put the
// stack back where it was): what it recorded, as runWeave and runTurnabout hand a run over.
LISTDEMO_EXPORT(stopRun) const char* stopRun() {
    observe::useCode(nullptr);
    observe::endStoppedRun();
    if (!recording) {
        return "null";
    }
    lastRun = recording->finishStopped(static_cast<observe::Stop>(observe::traceLog().stopped));
    recording.reset();
    layouts.resize(lastRun.steps.size());
    return runJson();
}

LISTDEMO_EXPORT(step) const char* step(std::int32_t index) {
    const observe::Step* chosen = stepAt(index);
    if (chosen == nullptr) {
        return "null";
    }
    // Its moments that tell of a mistake, or of a release, found by walking its writes alone.
    struct Notable {
        std::size_t write;
        std::string_view effect;
        draw::SourcePlace place;
        std::vector<std::string> lost;
    };
    std::vector<Notable> notable;
    if (hasObservedWrites(*chosen)) {
        std::size_t write = 0;
        observe::walkWrites(
            lastRun, *chosen, *table, [&](const observe::Moment& moment, std::size_t) {
                const observe::Effect effect = moment.written.effect;
                const bool tells = effect == observe::Effect::Release ||
                                   effect == observe::Effect::Unwritten ||
                                   effect == observe::Effect::Stopped || !moment.justLost.empty();
                const std::optional<draw::SourcePlace> place =
                    draw::sourceOf(moment.written, *table);
                if (tells && place) {
                    Notable found{write, observe::effectWord(effect), *place, {}};
                    for (const observe::Address node : moment.justLost) {
                        found.lost.push_back(draw::nameOf(moment, node));
                    }
                    notable.push_back(std::move(found));
                }
                ++write;
            });
    }
    Json json(handed);
    json.open('{')
        .field("code", chosen->code)
        .field("words", draw::stepWords(lastRun, *chosen, sites()))
        .field("end", draw::textOf(chosen->end, nullptr))
        .key("notable")
        .open('[');
    for (const Notable& each : notable) {
        json.open('{')
            .field("write", each.write)
            .field("effect", each.effect)
            .field("file", each.place.file)
            .field("line", each.place.line)
            .key("lost")
            .open('[');
        for (const std::string& node : each.lost) {
            json.string(node);
        }
        json.close(']').close('}');
    }
    json.close(']').close('}');
    return handed.c_str();
}

LISTDEMO_EXPORT(moment)
const char* moment(std::int32_t step, std::int32_t write, std::int32_t predicting) {
    return momentJson(step, write, nullptr, predicting != 0);
}

LISTDEMO_EXPORT(answered)
const char* answered(std::int32_t step, std::int32_t write, std::uint32_t chosen,
                     std::int32_t predicting) {
    const observe::Step* found = writeAt(step, write);
    if (found == nullptr || !hasObservedWrites(*found)) {
        return "null";
    }
    const observe::Moment& now =
        momentAt(static_cast<std::size_t>(step), static_cast<std::size_t>(write)).moment;
    const observe::Written& written = now.written;
    const observe::Address stored =
        written.storesNode(*table) ? nodeOrNull(now, static_cast<std::uint32_t>(written.value)) : 0;
    const observe::Address answer = nodeOrNull(now, chosen);
    if (answer != 0 && answer == stored) {
        return momentJson(step, write, nullptr, predicting != 0);
    }
    const draw::Answer outlined{answer, stored};
    return momentJson(step, write, &outlined, predicting != 0);
}

LISTDEMO_EXPORT(savedPicture)
const char* savedPicture(std::int32_t step, std::int32_t write, std::int32_t predicting) {
    const observe::Step* chosen = writeAt(step, write);
    if (chosen == nullptr) {
        return "";
    }
    const auto s = static_cast<std::size_t>(step);
    MomentCache& entry = momentAt(s, static_cast<std::size_t>(write));
    return handOver(draw::toSvg(pictureOf(s, entry, nullptr, predicting != 0),
                                pictureName(wordsOf(*chosen, entry.moment), entry.moment), true));
}

namespace {

// The words of the moment a question is asked at: the write before's, or at a step's first write,
// which step begins: "Step 15 of 15 begins: weave::freeList(&listA), weave::freeList(&listB)".
std::string askedAtWords(std::size_t step, std::size_t write, const observe::Moment& before) {
    if (write > 0) {
        return draw::writeWords(before, *table);
    }
    std::string code;
    for (const char c : lastRun.steps[step].code) {
        code += c == '\n' ? std::string(", ") : std::string(1, c);
    }
    return "Step " + std::to_string(step + 1) + " of " + std::to_string(lastRun.steps.size()) +
           " begins: " + code + ".";
}

// A question waiting, with the moment it is asked at and that moment's picture, which names the
// question's part to follow and draws its answers that are no node.
struct Waiting {
    draw::Question question;
    draw::SourcePlace place;  // cppcheck-suppress unusedStructMember; read through the optional
    observe::Moment before;
    draw::Picture picture;  // cppcheck-suppress unusedStructMember; read through the optional
};

// The question about write `write` of step `step` at `level`, or none.
std::optional<Waiting> waitingAt(std::int32_t step, std::int32_t write,
                                 const draw::AskLevel* level) {
    const observe::Step* chosen = writeAt(step, write);
    if (chosen == nullptr || !hasObservedWrites(*chosen) || level == nullptr) {
        return std::nullopt;
    }
    const std::vector<draw::Asked>& asks = level->asks;
    const auto s = static_cast<std::size_t>(step);
    const auto w = static_cast<std::size_t>(write);
    observe::Moment before = momentBefore(s, w);
    const observe::Moment& after = momentAt(s, w).moment;
    const draw::Layout layout = layoutFor(s, before, true);
    std::optional<draw::Question> asked =
        draw::questionOf(layout, before, after, *table, chosen->target);
    std::optional<draw::SourcePlace> place = draw::sourceOf(after.written, *table);
    if (!asked || !place || std::find(asks.begin(), asks.end(), asked->asked) == asks.end()) {
        return std::nullopt;
    }
    draw::Asking asking{after.written, false, false};
    for (const draw::Choice& choice : asked->choices) {
        asking.null = asking.null || choice.role == draw::ChoiceRole::Null;
        asking.newNode = asking.newNode || choice.role == draw::ChoiceRole::New;
    }
    draw::Picture picture = draw::planOf(layout, *chosen, before, sites(), nullptr, &asking);
    return Waiting{std::move(*asked), std::move(*place), std::move(before), std::move(picture)};
}

}  // namespace

LISTDEMO_EXPORT(plan)
const char* plan(std::int32_t step, std::int32_t write, const char* picture,
                 std::int32_t pictureLength) {
    const std::string_view as = nameAt(picture, pictureLength);
    if (writeAt(step, write) == nullptr ||
        (as != "watching" && as != "predicting" && as != "asked")) {
        return "null";
    }
    if (as == "asked") {
        const std::optional<Waiting> waiting = waitingAt(step, write, &draw::everyWrite());
        return waiting ? planJson(waiting->picture) : "null";
    }
    const auto s = static_cast<std::size_t>(step);
    return planJson(
        pictureOf(s, momentAt(s, static_cast<std::size_t>(write)), nullptr, as == "predicting"));
}

LISTDEMO_EXPORT(question)
const char* question(std::int32_t step, std::int32_t write, const char* level,
                     std::int32_t levelLength) {
    const std::optional<Waiting> waiting =
        waitingAt(step, write, draw::askLevel(nameAt(level, levelLength)));
    if (!waiting) {
        return "null";
    }
    const draw::Question& asked = waiting->question;
    const auto w = static_cast<std::size_t>(write);
    const std::string said = askedAtWords(static_cast<std::size_t>(step), w, waiting->before);
    const std::string why = draw::whyWords(asked, waiting->place, sources);
    Json json(handed);
    json.open('{')
        .field("kind", draw::askedWord(asked.asked))
        .field("words", asked.words)
        .field("asked", draw::askedWords(asked, waiting->place, sources))
        .field("subject", asked.subject)
        .key("choices")
        .open('[');
    for (const draw::Choice& choice : asked.choices) {
        json.open('{')
            .field("id", choice.id)
            .field("name", choice.name)
            .field("node", choice.node())
            .field("role", draw::roleWord(choice.role))
            .close('}');
    }
    json.close(']')
        .field("answer", asked.choices[asked.right].id)
        .field("right", draw::rightWords(asked))
        .field("why", why);
    writeSource(json, waiting->place);
    json.key("before")
        .open('{')
        .field("words", said)
        .field("picture", draw::toSvg(waiting->picture, pictureName(said, waiting->before), false))
        .field("key", draw::keyHtml(waiting->picture))
        .field("text", draw::textOf(waiting->before, sites()))
        .field("output",
               observe::outputAt(lastRun, lastRun.steps[static_cast<std::size_t>(step)], w))
        .field("stack", draw::callStack(waiting->before, *table))
        .close('}');
    json.close('}');
    return handed.c_str();
}
