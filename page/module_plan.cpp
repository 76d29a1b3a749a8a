// A picture's plan, for the tests to measure, as plan() gives it: see page/module.cpp.
#include <cstddef>
#include <optional>
#include <string_view>

#include "draw/json.hpp"
#include "draw/plan_json.hpp"
#include "draw/question.hpp"
#include "page/module_moment.hpp"
#include "page/module_question.hpp"
#include "page/module_state.hpp"

using draw::Json;
using namespace page;

namespace {

// A picture's plan, as plan() hands it over.
const char* planJson(const draw::Picture& picture) {
    Json json(handed);
    draw::writeJson(json, picture);
    return handed.c_str();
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
