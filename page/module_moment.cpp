// A moment as moment() and answered() give it, and savedPicture()'s picture: see page/module.cpp.
#include "page/module_moment.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/fold.hpp"
#include "draw/svg_picture.hpp"
#include "observe/program_output.hpp"
#include "observe/trace.hpp"
#include "observe/trace_log.hpp"

using draw::Json;

namespace page {

// The reference is to the one shared `cached` entry, so a later call for another write changes
// what an earlier reference shows. Whoever needs a moment to last copies it, as momentBefore does.
// Neither index is checked here, and the exports ask writeAt first.
MomentCache& momentAt(std::size_t step, std::size_t write) {
    const observe::Step& chosen = lastRun.steps[step];
    if (cached && cached->step == step && cached->write == write) {
        return *cached;
    }
    if (!hasObservedWrites(chosen)) {
        // The end state is kept under write 0, so asking for write 0 again is answered by the test
        // above, with its picture still there.
        cached = MomentCache{step, 0, chosen.end, std::nullopt};
        return *cached;
    }
    // Replay goes forward only, so an earlier write of the same step is rebuilt from the step's
    // start below. Both ends of the replayed range are included: with writes at records 4, 7 and 9
    // and the entry at write 0, asking for write 2 replays records 5 to 9.
    if (cached && cached->step == step && cached->write < write) {
        observe::replay(cached->moment, lastRun, chosen.writes[cached->write] + 1,
                        chosen.writes[write], *table);
        cached->write = write;
        // The picture was planned from the moment before it moved on. pictureOf checks only that
        // there is one and its `predicting`, so without the reset it would return the old picture.
        cached->picture.reset();
        return *cached;
    }
    cached =
        MomentCache{step, write, observe::momentAt(lastRun, chosen, write, *table), std::nullopt};
    return *cached;
}

observe::Moment momentBefore(std::size_t step, std::size_t write) {
    const observe::Step& chosen = lastRun.steps[step];
    // Taken as a copy, because the replay below changes the moment in place and must not move the
    // cached entry past the write it is kept under.
    observe::Moment replayed = write == 0 ? chosen.start : momentAt(step, write - 1).moment;
    const observe::Written before = replayed.written;
    const std::size_t from = write == 0 ? chosen.firstRecord : chosen.writes[write - 1] + 1;
    // With writes at records 4 and 7, the moment before the second replays records 5 and 6. With
    // writes at 7 and 8, `from` is already 8 and nothing is left to replay. The test also keeps
    // the unsigned `- 1` from wrapping when the first write is record 0.
    if (chosen.writes[write] > from) {
        observe::replay(replayed, lastRun, from, chosen.writes[write] - 1, *table);
    }
    replayed.written = before;
    return replayed;
}

namespace {

// Each step's layout is made on first use and kept in its slot. A new run clears `layouts` and
// sizes it to its own steps, so a reference from here must not be held across runs.
const draw::Layout& layoutAt(std::size_t step) {
    std::optional<draw::Layout>& layout = layouts[step];
    if (!layout) {
        layout = draw::layoutOf(lastRun, lastRun.steps[step], sites());
    }
    return *layout;
}

}  // namespace

// Only the step's own layout is kept. Folding and predicting depend on the moment, so both are
// worked out again at each call, and the result is returned by value.
draw::Layout layoutFor(std::size_t step, const observe::Moment& moment, bool predicting) {
    const draw::Layout& steady = layoutAt(step);
    if (draw::folds(steady)) {
        // Folded first: what a predicting learner's picture moves apart is what the moment holds,
        // which a fold never hides.
        const draw::Layout folded = draw::foldedLayoutOf(steady, moment, sites());
        return predicting ? draw::predictingLayoutOf(folded, lastRun.steps[step], moment) : folded;
    }
    return predicting ? draw::predictingLayoutOf(steady, lastRun.steps[step], moment) : steady;
}

const draw::Picture& pictureOf(std::size_t step, MomentCache& entry, const draw::Answer* answer,
                               bool predicting) {
    const auto planned = [&] {
        return draw::planOf(layoutFor(step, entry.moment, predicting), lastRun.steps[step],
                            entry.moment, sites(), answer);
    };
    // A picture with an answer has its own storage and never enters the entry, so the moment's
    // plain picture can't come back with an answer outlined. The next answered picture overwrites
    // this one, and with it what the returned reference shows.
    if (answer != nullptr) {
        static draw::Picture withAnswer;
        withAnswer = planned();
        return withAnswer;
    }
    // The entry holds one picture at a time, so switching `predicting` plans it again even though
    // the moment is the same.
    if (!entry.picture || entry.predicting != predicting) {
        entry.picture = planned();
        entry.predicting = predicting;
    }
    return *entry.picture;
}

std::string pictureName(const std::string& words, const std::string& text) {
    return words + " " + draw::inOneLine(text);
}

void writeSource(Json& json, const std::optional<draw::SourcePlace>& place) {
    json.key("source");
    // The key is already written, so each way out of here must write exactly one value after it.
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

}  // namespace page

using namespace page;

namespace {

// What a moment of a step did, in words: its write's, or the whole step's where it has none.
std::string wordsOf(const observe::Step& step, const observe::Moment& moment) {
    return hasObservedWrites(step) ? draw::writeWords(moment, *table, &sources)
                                   : draw::stepWords(lastRun, step, sites());
}

std::optional<draw::SourcePlace> sourceAt(const observe::Step& step,
                                          const observe::Moment& moment) {
    return hasObservedWrites(step) ? draw::sourceOf(moment.written, *table) : std::nullopt;
}

// The moment just after a step's write, as moment() and answered() hand it over.
const char* momentJson(std::int32_t step, std::int32_t write, const draw::Answer* answer,
                       bool predicting) {
    const observe::Step* chosen = writeAt(step, write);
    // This must come before the casts below: as a std::size_t, -1 would become a huge index.
    if (chosen == nullptr) {
        return "null";
    }
    const auto s = static_cast<std::size_t>(step);
    const auto w = static_cast<std::size_t>(write);
    MomentCache& entry = momentAt(s, w);
    // `now` refers into the cached entry, so nothing below may call momentAt for another write
    // while the JSON is being made.
    const observe::Moment& now = entry.moment;
    const std::string words = wordsOf(*chosen, now);
    const std::string text = draw::textOf(now, sites());
    const draw::Picture& picture = pictureOf(s, entry, answer, predicting);
    // The run's last moment: a step without writes has one, its end.
    const bool runEnds =
        s + 1 == lastRun.steps.size() && w + 1 == std::max<std::size_t>(1, chosen->writes.size());
    // The JSON is built in the shared `handed` and the returned pointer points into it, so the
    // text lasts only until `handed` is next filled.
    Json json(handed);
    json.open('{')
        .field("words", words)
        .field("picture", draw::toSvg(picture, pictureName(words, text), false))
        .field("key", draw::keyHtml(picture))
        .field("text", text)
        .field("output", observe::outputAt(lastRun, *chosen, w));
    writeSource(json, sourceAt(*chosen, now));
    // Where one of these does not apply it is still written, as empty text, so the keys are the
    // same for each moment. Only "saved" is left out at times.
    json.field("stack", hasObservedWrites(*chosen) ? draw::callStack(now, *table) : "")
        .field("after", hasObservedWrites(*chosen) && w + 1 == chosen->writes.size()
                            ? draw::afterWords(lastRun, *chosen, now)
                            : "")
        .field("stopped", runEnds && table
                              ? draw::stopWords(lastRun, *table, observe::traceLog().capacity)
                              : "")
        .field("verdict", runEnds ? verdict : std::string())
        .field("effect", hasObservedWrites(*chosen) ? observe::effectWord(now.written.effect) : "")
        .key("lost")
        .open('[');
    // The two arms give one vector by value, a copy that lives as long as the loop.
    for (const observe::Address node :
         hasObservedWrites(*chosen) ? now.justLost : std::vector<observe::Address>{}) {
        json.string(draw::nameOf(now, node));
    }
    json.close(']').key("leaked").open('[');
    // leakedNodes is asked about the step, not about a moment, so its names are given only at the
    // step's last moment, by the same rule as `runEnds`.
    for (const std::string& node : w + 1 == std::max<std::size_t>(1, chosen->writes.size())
                                       ? draw::leakedNodes(lastRun, *chosen)
                                       : std::vector<std::string>{}) {
        json.string(node);
    }
    json.close(']');
    // savedPicture() passes no answer on, so the picture to save with the answer outlined has to
    // be handed over here.
    if (answer != nullptr) {
        json.field("saved", draw::toSvg(picture, pictureName(words, text), true));
    }
    json.close('}');
    return handed.c_str();
}

// A node of the run's last moment shown, or 0 where `address` is none.
observe::Address nodeOrNull(const observe::Moment& moment, std::uint32_t address) {
    return moment.nodes.contains(address) ? address : 0;
}

}  // namespace

LISTDEMO_EXPORT(moment)
const char* moment(std::int32_t step, std::int32_t write, std::int32_t predicting) {
    return momentJson(step, write, nullptr, predicting != 0);
}

// The choice is held against the node the write stored. If the write stored node 64, choosing 64
// gives the same JSON as moment(), choosing node 80 outlines 80 and 64, and choosing 7, where no
// node is, passes 0 and 64.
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
    // The value is read as an address only where the write stores a node. Otherwise a plain number
    // equal to some node's address would pass for that node.
    const observe::Address stored =
        written.storesNode(*table) ? nodeOrNull(now, static_cast<std::uint32_t>(written.value)) : 0;
    const observe::Address answer = nodeOrNull(now, chosen);
    // 0 means no node on both sides, so two zeros are not taken as a match and go on to the
    // outlined picture.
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
    // After moment() for the same write and `predicting`, both the moment and its planned picture
    // are reused, and only the SVG is written anew.
    MomentCache& entry = momentAt(s, static_cast<std::size_t>(write));
    return handOver(draw::toSvg(
        pictureOf(s, entry, nullptr, predicting != 0),
        pictureName(wordsOf(*chosen, entry.moment), draw::textOf(entry.moment, sites())), true));
}
