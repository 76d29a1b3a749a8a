#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/layout.hpp"
#include "draw/plan.hpp"
#include "draw/sources.hpp"
#include "draw/verdict.hpp"
#include "observe/moment.hpp"
#include "observe/recorder.hpp"
#include "observe/step.hpp"
#include "observe/trace.hpp"

// What the module keeps between the page's calls, and the reads of it that every export shares.
// The boundary that the exports make is written down once, at the top of page/module.cpp.

// Exports a function from the module under its own name. An attribute takes no template.
#define LISTDEMO_EXPORT(name) /* NOLINT(cppcoreguidelines-macro-usage) */ \
    extern "C" __attribute__((export_name(#name)))

namespace page {

// The most values a list may hold on the page: enough for any example worth following by eye.
inline constexpr std::int32_t kValueCap = 20;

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
// steps that has been shown, and the moment last shown. Only declared here (clang-tidy takes a
// declaration for a definition), and made in module_state.cpp.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
// NOLINTBEGIN(bugprone-dynamic-static-initializers)
extern std::array<std::int32_t, 2 * kValueCap> values;
extern std::string loading;  // the text of the table or the sources, as the page writes it
extern std::optional<observe::SiteTable> table;
extern draw::Sources sources;
extern observe::Run lastRun;
extern std::optional<observe::Recorder> recording;  // the run being performed
extern std::vector<std::optional<draw::Layout>> layouts;
extern std::optional<MomentCache> cached;
// For a run of a learner's order: what the code as written does on the same values, and what the
// order did beside it, which the run's last moment says.
extern std::optional<draw::RunSummary> asWritten;
extern std::string verdict;
extern std::string handed;  // the text last handed to the page
// NOLINTEND(bugprone-dynamic-static-initializers)
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// Into the buffer every text is handed over in, which keeps its room from call to call.
const char* handOver(std::string_view text);

const observe::SiteTable* sites();

// A name the page wrote into textBuffer() for the call that takes it.
std::string_view nameAt(const char* name, std::int32_t length);

const observe::Step* stepAt(std::int32_t step);

// A step that is there and a write of it (0 for a step that writes nothing), or null.
const observe::Step* writeAt(std::int32_t step, std::int32_t write);

// Whether a step has writes that a table says what they are: its moments are replayed from what
// was observed, rather than shown as its end.
bool hasObservedWrites(const observe::Step& step);

}  // namespace page
