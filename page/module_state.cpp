// The module's state between the page's calls, and the reads of it that every export shares.
#include "page/module_state.hpp"

namespace page {

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::array<std::int32_t, 2 * kValueCap> values{};
std::string loading;
std::optional<observe::SiteTable> table;
draw::Sources sources;
observe::Run lastRun;
std::optional<observe::Recorder> recording;
std::vector<std::optional<draw::Layout>> layouts;
std::optional<MomentCache> cached;
std::optional<draw::RunSummary> asWritten;
std::string verdict;
std::string handed;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

const char* handOver(std::string_view text) {
    // Replaces the previous text, so a pointer from an earlier call must not be read after this
    // one.
    handed.assign(text);
    return handed.c_str();
}

const observe::SiteTable* sites() { return table ? &*table : nullptr; }

// The length is tested before the cast, which would turn -1 into a huge size. The view copies
// nothing and lasts only as long as the caller's bytes.
std::string_view nameAt(const char* name, std::int32_t length) {
    return name == nullptr || length <= 0
               ? std::string_view{}
               : std::string_view(name, static_cast<std::size_t>(length));
}

// The pointer leads into lastRun.steps, so it lasts only until those steps are replaced or
// resized.
const observe::Step* stepAt(std::int32_t step) {
    return step < 0 || static_cast<std::size_t>(step) >= lastRun.steps.size()
               ? nullptr
               : &lastRun.steps[static_cast<std::size_t>(step)];
}

// With three writes, 0 to 2 pass and 3 gives null; with none, 0 still passes, so check writes
// before indexing it.
const observe::Step* writeAt(std::int32_t step, std::int32_t write) {
    const observe::Step* chosen = stepAt(step);
    return chosen == nullptr || write < 0 ||
                   (static_cast<std::size_t>(write) >= chosen->writes.size() && write != 0)
               ? nullptr
               : chosen;
}

bool hasObservedWrites(const observe::Step& step) { return !step.writes.empty() && table; }

}  // namespace page
