// A run and its steps, as runWeave, runTurnabout, stopRun and step give them: see page/module.cpp.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draw/json.hpp"
#include "draw/sources.hpp"
#include "draw/words.hpp"
#include "observe/code_choice.hpp"
#include "observe/recorder.hpp"
#include "observe/trace.hpp"
#include "observe/trace_log.hpp"
#include "observe/turnabout_steps.hpp"
#include "observe/weave_steps.hpp"
#include "page/module_state.hpp"

using draw::Json;
using namespace page;

namespace {

bool withinCap(std::int32_t count) { return 0 <= count && count <= kValueCap; }

// The run's JSON, as runWeave, runTurnabout and stopRun hand it over, once the run is the last:
// for a learner's order, with what it did beside the code as written.
const char* runJson() {
    verdict = asWritten && table
                  ? draw::verdictOf(lastRun, *asWritten, *table, observe::traceLog().capacity)
                  : "";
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

// The code a run runs, by its name: the programs' own ("as-written", null), a mistake or an order
// that compiles (observe::findCode); none for a name that is neither, or a code not in `program`.
std::optional<const observe::Replacement*> codeNamed(std::string_view name, bool weave) {
    if (name == "as-written") {
        return nullptr;
    }
    const observe::Replacement* const code = observe::findCode(name);
    if (code == nullptr || (weave ? !code->inWeave : !code->inTurnabout)) {
        return std::nullopt;
    }
    return code;
}

// Performs a run, `perform(recorder)`, with `code` in place of the list code's own, after releasing
// the last run, so that two never take memory at once; returns the run's JSON. Where the observer
// stops it, the page ends the call there and asks stopRun() for what it recorded.
// For a learner's order, the code as written is run first on the same values, and only what the
// order is held against kept of it.
template <typename Perform>
const char* replaceRun(const observe::Replacement* code, Perform perform) {
    lastRun = {};
    layouts.clear();
    cached.reset();
    asWritten.reset();
    const auto performWith = [&](const observe::Replacement* chosen) {
        recording.reset();
        recording.emplace(observe::Observation{{}, sites(), observe::isLiveBlock});
        recording->observation.observer =
            observe::beginRun(recording->heads.data(), sizeof(recording->heads));
        recording->output.observer = recording->observation.observer;
        observe::useCode(chosen);
        perform(*recording);
        observe::useCode(nullptr);
        observe::Run run = recording->finish();
        recording.reset();
        return run;
    };
    if (code != nullptr && code->order) {
        asWritten = draw::summaryOf(performWith(nullptr));
    }
    lastRun = performWith(code);
    layouts.resize(lastRun.steps.size());
    return runJson();
}

const char* refused(const std::string& why) {
    Json json(handed);
    json.open('{').field("error", why).close('}');
    return handed.c_str();
}

}  // namespace

LISTDEMO_EXPORT(runWeave)
const char* runWeave(std::int32_t countA, std::int32_t countB, const char* code,
                     std::int32_t codeLength) {
    if (!withinCap(countA) || !withinCap(countB)) {
        return refused("weave takes at most " + std::to_string(kValueCap) + " values a list");
    }
    const std::optional<const observe::Replacement*> chosen =
        codeNamed(nameAt(code, codeLength), true);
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
    const std::optional<const observe::Replacement*> chosen =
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
