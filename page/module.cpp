// The page's only way into the list code, compiled with it into one WebAssembly module: the page
// hands the module the table of the list code's sites, writes a learner's values into
// valueBuffer(), runs one program's steps on them, and reads each step's texts and each write's.
// Every list operation and every picture is the C++ of node/, weave/, turnabout/, output/ and
// draw/.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "draw/layout.hpp"
#include "draw/plan.hpp"
#include "draw/question.hpp"
#include "draw/svg_picture.hpp"
#include "draw/words.hpp"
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

namespace {

// The most values a list may hold on the page: enough for any example worth following by eye.
constexpr std::int32_t kValueCap = 20;

// The most records a run may make. A run at the cap makes a few thousand; only list code that
// loops without end makes more, and the observer then ends the run.
constexpr std::uint32_t kRecordBound = 1U << 16U;

// The module's state between the page's calls: weave's two lists side by side, or turnabout's one;
// the table of the list code's sites; the last run, and the layout of each of its steps that has
// been shown.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::array<std::int32_t, 2 * kValueCap> values{};
std::string siteText;
std::optional<observe::SiteTable> table;
observe::Run lastRun;
std::vector<std::optional<draw::Layout>> layouts;
// The moment last shown, and its picture once planned: the page mostly moves on from it by one
// write, and asks for several of its texts.
struct Shown {
    std::size_t step = 0;
    std::size_t write = 0;
    observe::Moment moment;                // cppcheck-suppress unusedStructMember
    std::optional<draw::Picture> picture;  // cppcheck-suppress unusedStructMember
};
std::optional<Shown> shown;
std::string handed;  // the text last handed to the page
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// Operator new returns null on failure in a C++ library built without exceptions. Whatever fails
// to allocate ends the run as createNode does: with exit status 1.
const bool endsOnExhaustion = [] {
    std::set_new_handler([] { std::exit(EXIT_FAILURE); });  // NOLINT(concurrency-mt-unsafe)
    return true;
}();

// "12 36 89 100", written once into a buffer of its own, so that reading it allocates nothing.
template <const auto& list>
const char* inWords() {
    static std::array<char, list.size() * 12 + 1> words{};
    if (words.front() == '\0') {
        char* cursor = words.data();
        for (const std::int32_t value : list) {
            if (cursor != words.data()) {
                *cursor++ = ' ';
            }
            cursor = std::to_chars(cursor, words.data() + words.size() - 1, value).ptr;
        }
    }
    return words.data();
}

bool withinCap(std::int32_t count) { return 0 <= count && count <= kValueCap; }

// Performs a run with `perform` after releasing the last, so that two runs never take memory at
// once.
template <typename Perform>
std::int32_t keep(Perform perform) {
    lastRun = {};
    layouts.clear();
    shown.reset();
    lastRun = perform(observe::Observation{observe::beginRun(), table ? &*table : nullptr});
    layouts.resize(lastRun.steps.size());
    return static_cast<std::int32_t>(lastRun.steps.size());
}

const observe::Step* stepAt(std::int32_t step) {
    return step < 0 || static_cast<std::size_t>(step) >= lastRun.steps.size()
               ? nullptr
               : &lastRun.steps[static_cast<std::size_t>(step)];
}

// The moment just after a step's write, from the one last shown when it is of the same step and
// not later.
// A step without writes, or a run that nothing observed, shows the step's end.
Shown& momentAt(std::size_t step, std::size_t write) {
    const observe::Step& chosen = lastRun.steps[step];
    if (shown && shown->step == step && shown->write == write) {
        return *shown;
    }
    if (chosen.writes.empty() || !table) {
        shown = Shown{step, 0, chosen.end, std::nullopt};
        return *shown;
    }
    if (shown && shown->step == step && shown->write < write) {
        observe::replay(shown->moment, lastRun, chosen.writes[shown->write] + 1,
                        chosen.writes[write], *table);
        shown->write = write;
        shown->picture.reset();
        return *shown;
    }
    shown = Shown{step, write, observe::momentAt(lastRun, chosen, write, *table), std::nullopt};
    return *shown;
}

const draw::Layout& layoutAt(std::size_t step) {
    std::optional<draw::Layout>& layout = layouts[step];
    if (!layout) {
        layout = draw::layoutOf(lastRun, lastRun.steps[step], table ? &*table : nullptr);
    }
    return *layout;
}

const char* handOver(std::string text) {
    handed = std::move(text);
    return handed.c_str();
}

// A picture's name: what the write did, then the lists.
std::string pictureName(const std::string& what, const observe::Moment& moment) {
    return what + " " + draw::inOneLine(draw::textOf(moment, table ? &*table : nullptr));
}

}  // namespace

LISTDEMO_EXPORT(valueBuffer) std::int32_t* valueBuffer() {
    static_cast<void>(endsOnExhaustion);
    return values.data();
}

LISTDEMO_EXPORT(valueCap) std::int32_t valueCap() { return kValueCap; }

LISTDEMO_EXPORT(recordBound) std::uint32_t recordBound() { return kRecordBound; }

// The style every picture carries, which the page's policy allows by its hash.
LISTDEMO_EXPORT(pictureStyle) const char* pictureStyle() {
    return handOver(std::string(draw::pictureStyle()));
}

// The programs' own values: 0 for weave's list A, 1 for its list B, 2 for turnabout's list.
LISTDEMO_EXPORT(defaultValues) const char* defaultValues(std::int32_t list) {
    switch (list) {
        case 0:
            return inWords<weave::kListAValues>();
        case 1:
            return inWords<weave::kListBValues>();
        case 2:
            return inWords<turnabout::kListValues>();
        default:
            return "";
    }
}

// Room for the site table's text, `length` bytes, which the page writes before useSites().
LISTDEMO_EXPORT(siteBuffer) char* siteBuffer(std::int32_t length) {
    siteText.assign(static_cast<std::size_t>(std::max(length, 0)), '\0');
    return siteText.data();
}

// Reads the site table from siteBuffer() and readies the trace log to observe by it, with room for
// `records` records (0 for recordBound()). Returns the address of the log, for the observer, or 0
// when the table cannot be read.
LISTDEMO_EXPORT(useSites) observe::TraceLog* useSites(std::uint32_t records) {
    table = observe::parseSiteTable(siteText);
    siteText = {};
    if (!table) {
        return nullptr;
    }
    observe::observe(*table, records == 0 ? kRecordBound : records);
    return &observe::traceLog();
}

// weave's steps on list A's `countA` values, then list B's `countB`, from valueBuffer(). Returns
// the number of steps, or -1 when a count is outside 0 to valueCap().
LISTDEMO_EXPORT(runWeave) std::int32_t runWeave(std::int32_t countA, std::int32_t countB) {
    if (!withinCap(countA) || !withinCap(countB)) {
        return -1;
    }
    const std::span<const std::int32_t> all(values);
    return keep([&](observe::Observation observation) {
        return observe::weaveRun(
            all.first(static_cast<std::size_t>(countA)),
            all.subspan(static_cast<std::size_t>(countA), static_cast<std::size_t>(countB)),
            observation);
    });
}

// turnabout's steps on the first `count` values of valueBuffer(); as runWeave.
LISTDEMO_EXPORT(runTurnabout) std::int32_t runTurnabout(std::int32_t count) {
    if (!withinCap(count)) {
        return -1;
    }
    return keep([&](observe::Observation observation) {
        return observe::turnaboutRun(
            std::span<const std::int32_t>(values).first(static_cast<std::size_t>(count)),
            observation);
    });
}

// How many records the last run made.
LISTDEMO_EXPORT(recordCount) std::uint32_t recordCount() {
    return static_cast<std::uint32_t>(lastRun.records.size());
}

// One text of a step of the last run, as UTF-8 ended by a zero byte: 0 its code, 1 what it did, 2
// its lists as it ended, read from the real nodes. Empty for a step or a field that is not there.
// Valid until the next call.
LISTDEMO_EXPORT(stepText) const char* stepText(std::int32_t step, std::int32_t field) {
    const observe::Step* chosen = stepAt(step);
    if (chosen == nullptr) {
        return "";
    }
    switch (field) {
        case 0:
            return chosen->code.c_str();
        case 1:
            return handOver(draw::stepWords(lastRun, *chosen, table ? &*table : nullptr));
        case 2:
            return handOver(draw::textOf(chosen->end, nullptr));
        default:
            return "";
    }
}

// How many writes of the list code's own lines a step makes; -1 for a step that is not there.
LISTDEMO_EXPORT(writeCount) std::int32_t writeCount(std::int32_t step) {
    const observe::Step* chosen = stepAt(step);
    return chosen == nullptr ? -1 : static_cast<std::int32_t>(chosen->writes.size());
}

namespace {

// A step that is there and a write of it (0 for a step that writes nothing), or null.
const observe::Step* writeAt(std::int32_t step, std::int32_t write) {
    const observe::Step* chosen = stepAt(step);
    return chosen == nullptr || write < 0 ||
                   (static_cast<std::size_t>(write) >= chosen->writes.size() && write != 0)
               ? nullptr
               : chosen;
}

// One text of the moment just after a step's write, as writeText and answerText give them.
const char* momentText(std::int32_t step, std::int32_t write, std::int32_t field,
                       const std::optional<draw::Answer>& answer) {
    const observe::Step* chosen = writeAt(step, write);
    if (chosen == nullptr) {
        return "";
    }
    const auto at = static_cast<std::size_t>(write);
    const observe::SiteTable* sites = table ? &*table : nullptr;
    const bool writes = !chosen->writes.empty() && sites != nullptr;
    Shown& moment = momentAt(static_cast<std::size_t>(step), at);
    const observe::Moment& now = moment.moment;
    const observe::Record* record = writes ? &lastRun.records[chosen->writes[at]] : nullptr;
    // Only the words and the pictures need what the write did: the page asks for every field.
    const auto what = [&] {
        return record != nullptr ? draw::writeWords(now, *record, *sites)
                                 : draw::stepWords(lastRun, *chosen, sites);
    };
    const auto plan = [&] {
        return draw::planOf(
            layoutAt(static_cast<std::size_t>(step)), *chosen, now,
            record != nullptr ? observe::writtenBy(now, *record, *sites) : observe::Written{},
            sites, answer ? &*answer : nullptr);
    };
    const auto picture = [&]() -> const draw::Picture& {
        if (answer) {
            static draw::Picture answered;
            answered = plan();
            return answered;
        }
        if (!moment.picture) {
            moment.picture = plan();
        }
        return *moment.picture;
    };
    switch (field) {
        case 0:
            return handOver(what());
        case 1:
            return handOver(draw::toSvg(picture(), pictureName(what(), now), true));
        case 2:
            return handOver(draw::textOf(now, sites));
        case 3:
            return handOver(observe::outputAt(lastRun, *chosen, at));
        case 4:
            return handOver(record != nullptr ? draw::sourceOf(*record, *sites) : "");
        case 5:
            return handOver(record != nullptr ? draw::callStack(now, *sites) : "");
        case 6:
            return handOver(draw::toSvg(picture(), pictureName(what(), now), false));
        case 7:
            return handOver(draw::keyHtml(picture()));
        case 8:
            return handOver(writes && at + 1 == chosen->writes.size()
                                ? draw::afterWords(lastRun, *chosen, now)
                                : "");
        default:
            return "";
    }
}

// What a question asks about, in the page's words.
const char* askedWord(draw::Asked asked) {
    switch (asked) {
        case draw::Asked::Link:
            return "link";
        case draw::Asked::Head:
            return "head";
        case draw::Asked::Pointer:
            return "pointer";
        case draw::Asked::Value:
            return "value";
    }
    return "";
}

// The moment just before a step's write: the one after the write before (which the page has
// mostly just shown), with the records made since, up to this write's own.
observe::Moment momentBefore(std::size_t step, std::size_t write) {
    const observe::Step& chosen = lastRun.steps[step];
    observe::Moment moment = write == 0 ? chosen.start : momentAt(step, write - 1).moment;
    const std::size_t from = write == 0 ? chosen.firstRecord : chosen.writes[write - 1] + 1;
    if (chosen.writes[write] > from) {
        observe::replay(moment, lastRun, from, chosen.writes[write] - 1, *table);
    }
    return moment;
}

}  // namespace

// One text of the moment just after a step's write (from 0; 0 for the end of a step that writes
// nothing): 0 what the write did, 1 the picture with its key (SVG, to stand alone), 2 the picture
// in text, 3 the output so far, 4 where it is in the source ("FILE FIRST LAST LINE"), 5 the
// functions running, 6 the picture without its key, with what the write changed, for the page,
// 7 the picture's key (HTML), 8 at a step's last write, what the step does after it before it
// ends. Valid until the next call.
LISTDEMO_EXPORT(writeText)
const char* writeText(std::int32_t step, std::int32_t write, std::int32_t field) {
    return momentText(step, write, field, std::nullopt);
}

// The question about a step's write (from 0), before it is shown: 0 what it asks about ("link",
// "head", "pointer" or "value"; empty where the write is no question), 1 the question ("where will
// the link of 1 point?"), 2 what the write stores into ("the link of 1"), 3 the choices, a line
// each, "ID<tab>NAME", 4 the ID of the choice the write stored, 5 where the write is in the source
// ("FILE FIRST LAST LINE"). Worked out when asked, from the moment just before the write and what
// the run recorded of it. Valid until the next call.
LISTDEMO_EXPORT(questionText)
const char* questionText(std::int32_t step, std::int32_t write, std::int32_t field) {
    const observe::Step* chosen = writeAt(step, write);
    if (chosen == nullptr || chosen->writes.empty() || !table) {
        return "";
    }
    const auto at = static_cast<std::size_t>(write);
    const observe::Record& record = lastRun.records[chosen->writes[at]];
    if (field == 5) {
        return handOver(draw::sourceOf(record, *table));
    }
    const std::optional<draw::Question> question =
        draw::questionOf(layoutAt(static_cast<std::size_t>(step)),
                         momentBefore(static_cast<std::size_t>(step), at), record, *table);
    if (!question) {
        return "";
    }
    std::string choices;
    switch (field) {
        case 0:
            return askedWord(question->asked);
        case 1:
            return handOver(question->words);
        case 2:
            return handOver(question->subject);
        case 3:
            for (const draw::Choice& choice : question->choices) {
                choices += choice.id + "\t" + choice.name + "\n";
            }
            return handOver(choices);
        case 4:
            return handOver(question->choices[question->right].id);
        default:
            return "";
    }
}

// A text of the moment just after a step's write, as writeText gives it, where a learner answered
// its question with what the write did not store: `chosen` is the node chosen (0 for null, or
// where the answer is no node), outlined beside the node the write stored in the picture (6, 1)
// and in its key (7).
LISTDEMO_EXPORT(answerText)
const char* answerText(std::int32_t step, std::int32_t write, std::uint32_t chosen,
                       std::int32_t field) {
    const observe::Step* found = writeAt(step, write);
    if (found == nullptr || found->writes.empty() || !table) {
        return "";
    }
    const observe::Record& record = lastRun.records[found->writes[static_cast<std::size_t>(write)]];
    const observe::Moment& now =
        momentAt(static_cast<std::size_t>(step), static_cast<std::size_t>(write)).moment;
    // What the write stored, where it is a node: a link, a head pointer or a variable's.
    const observe::Written written = observe::writtenBy(now, record, *table);
    const bool pointer = written.effect == observe::Effect::Next ||
                         written.effect == observe::Effect::Head ||
                         (written.effect == observe::Effect::Variable &&
                          table->variables[written.variable].holds == observe::Holds::Node);
    const observe::Address stored = pointer && now.nodes.contains(record.value) ? record.value : 0;
    const observe::Address answer = now.nodes.contains(chosen) ? chosen : 0;
    return momentText(step, write, field,
                      answer != 0 && answer == stored
                          ? std::nullopt
                          : std::optional<draw::Answer>(draw::Answer{answer, stored}));
}
