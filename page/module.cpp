// The page's only way into the list code, compiled with it into one WebAssembly module: the page
// writes a learner's values into valueBuffer(), runs one program's steps on them, and reads each
// step's texts. Every list operation and every picture is the C++ of node/, weave/, turnabout/,
// output/ and draw/.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "draw/step.hpp"
#include "draw/turnabout_steps.hpp"
#include "draw/weave_steps.hpp"
#include "turnabout/values.hpp"
#include "weave/values.hpp"

// Exports a function from the module under its own name. An attribute takes no template.
#define LISTDEMO_EXPORT(name) /* NOLINT(cppcoreguidelines-macro-usage) */ \
    extern "C" __attribute__((export_name(#name)))

namespace {

// The most values a list may hold on the page: enough for any example worth following by eye.
constexpr std::int32_t kValueCap = 20;

// The module's state between the page's calls: weave's two lists side by side, or turnabout's one,
// and the steps of the last run.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::array<std::int32_t, 2 * kValueCap> values{};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::vector<draw::Step> lastRun;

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

// Runs `steps` after releasing the last run, so that two runs never take memory at once.
template <typename Steps>
std::int32_t keep(Steps steps) {
    lastRun = {};
    lastRun = steps();
    return static_cast<std::int32_t>(lastRun.size());
}

}  // namespace

LISTDEMO_EXPORT(valueBuffer) std::int32_t* valueBuffer() {
    static_cast<void>(endsOnExhaustion);
    return values.data();
}

LISTDEMO_EXPORT(valueCap) std::int32_t valueCap() { return kValueCap; }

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

// weave's steps on list A's `countA` values, then list B's `countB`, from valueBuffer(). Returns
// the number of steps, or -1 when a count is outside 0 to valueCap().
LISTDEMO_EXPORT(runWeave) std::int32_t runWeave(std::int32_t countA, std::int32_t countB) {
    if (!withinCap(countA) || !withinCap(countB)) {
        return -1;
    }
    const std::span<const std::int32_t> all(values);
    return keep([&] {
        return draw::weaveSteps(
            all.first(static_cast<std::size_t>(countA)),
            all.subspan(static_cast<std::size_t>(countA), static_cast<std::size_t>(countB)));
    });
}

// turnabout's steps on the first `count` values of valueBuffer(); as runWeave.
LISTDEMO_EXPORT(runTurnabout) std::int32_t runTurnabout(std::int32_t count) {
    if (!withinCap(count)) {
        return -1;
    }
    return keep([&] {
        return draw::turnaboutSteps(
            std::span<const std::int32_t>(values).first(static_cast<std::size_t>(count)));
    });
}

// One text of a step of the last run, as UTF-8 ended by a zero byte: 0 its code, 1 its
// description, 2 its picture (SVG), 3 its picture in text, 4 the output up to it. Empty for a
// step or a field that is not there.
LISTDEMO_EXPORT(stepText) const char* stepText(std::int32_t step, std::int32_t field) {
    if (step < 0 || static_cast<std::size_t>(step) >= lastRun.size()) {
        return "";
    }
    const draw::Step& chosen = lastRun[static_cast<std::size_t>(step)];
    switch (field) {
        case 0:
            return chosen.code.c_str();
        case 1:
            return chosen.description.c_str();
        case 2:
            return chosen.picture.c_str();
        case 3:
            return chosen.text.c_str();
        case 4:
            return chosen.output.c_str();
        default:
            return "";
    }
}
