#include "observe/code_choice.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "node/node.hpp"
#include "output/write_values.hpp"
#include "turnabout/header_list.hpp"
#include "weave/merge.hpp"
#include "weave/sorted_list.hpp"

// NOLINTBEGIN(cppcoreguidelines-macro-usage,bugprone-macro-parentheses): the list is an X-macro

// Each mistake's and each order's function, with the type of the function it replaces; its file in
// a mistakes/ folder, or the order's in the build's, defines it.
#define LISTDEMO_MISTAKE(programs, id, words, function, replaces, correctFile, space, file, \
                         changes)                                                           \
    namespace space {                                                                       \
    decltype(replaces) function;                                                            \
    }
#define LISTDEMO_ORDER(programs, id, function, replaces, correctFile, space, file) \
    LISTDEMO_MISTAKE(programs, id, "", function, replaces, correctFile, space, file, 0)
#include "observe/mistakes.def"
#include "observe/orders.def"
#undef LISTDEMO_ORDER
#undef LISTDEMO_MISTAKE

namespace observe {

namespace {

constexpr bool inProgram(std::string_view programs, std::string_view program) {
    return programs.find(program) != std::string_view::npos;
}

// The mistakes, then the orders.
constexpr std::array kReplacements{
#define LISTDEMO_REPLACEMENT(programs, id, words, function, correctFile, space, file, order) \
    Replacement{id,                                                                          \
                words,                                                                       \
                file,                                                                        \
                #function,                                                                   \
                correctFile,                                                                 \
                inProgram(programs, "weave"),                                                \
                inProgram(programs, "turnabout"),                                            \
                #space "::" #function,                                                       \
                order},
#define LISTDEMO_MISTAKE(programs, id, words, function, replaces, correctFile, space, file, \
                         changes)                                                           \
    LISTDEMO_REPLACEMENT(programs, id, words, function, correctFile, space, file, false)
#define LISTDEMO_ORDER(programs, id, function, replaces, correctFile, space, file) \
    LISTDEMO_REPLACEMENT(programs, id, "", function, correctFile, space, file, true)
#include "observe/mistakes.def"
#include "observe/orders.def"
#undef LISTDEMO_ORDER
#undef LISTDEMO_MISTAKE
#undef LISTDEMO_REPLACEMENT
};

constexpr std::size_t kMistakeCount =
    static_cast<std::size_t>(std::count_if(kReplacements.begin(), kReplacements.end(),
                                           [](const Replacement& code) { return !code.order; }));

// The orders that do not compile, after an entry that stands for none, so that the table is there
// however many there are.
constexpr std::array kOrderErrors{
    OrderError{"", 0, ""},
#define LISTDEMO_ORDER_ERROR(id, line, words) OrderError{id, line, words},
#include "observe/order_errors.def"
#undef LISTDEMO_ORDER_ERROR
};

constexpr std::array kOrderLines{
#define LISTDEMO_ORDER_LINE(programs, function, position, text)                                    \
    OrderLine{#function, inProgram(programs, "weave"), inProgram(programs, "turnabout"), position, \
              text},
#include "observe/order_lines.def"
#undef LISTDEMO_ORDER_LINE
};

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): the code chosen between calls

// The function that runs in place of the list code's function `correct`; null: `correct` itself.
// The key only names `correct`: its symbol is neither called nor referred to through it.
template <auto correct>
constinit decltype(correct) replacement = nullptr;

const Replacement* chosen = nullptr;

// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// For each mistake and order, in kReplacements' order: routes the calls of the function it
// replaces to it (`use`), or back to the list code's own.
constexpr std::array<void (*)(bool use), kReplacements.size()> kRoutes{
#define LISTDEMO_MISTAKE(programs, id, words, function, replaces, correctFile, space, file, \
                         changes)                                                           \
    [](bool use) { replacement<& replaces> = use ? &space::function : nullptr; },
#define LISTDEMO_ORDER(programs, id, function, replaces, correctFile, space, file) \
    LISTDEMO_MISTAKE(programs, id, "", function, replaces, correctFile, space, file, 0)
#include "observe/mistakes.def"
#include "observe/orders.def"
#undef LISTDEMO_ORDER
#undef LISTDEMO_MISTAKE
};

// A call of the list code's function `correct`: to the function chosen in its place, if any, else
// to `own`, the list code's own.
template <auto correct, typename... Arguments>
decltype(auto) call(decltype(correct) own, Arguments... arguments) {
    const auto chosenFunction = replacement<correct>;
    return chosenFunction != nullptr ? chosenFunction(arguments...) : own(arguments...);
}

std::size_t indexOf(const Replacement* code) {
    return static_cast<std::size_t>(code - kReplacements.data());
}

}  // namespace

std::span<const Replacement> mistakes() { return std::span(kReplacements).first(kMistakeCount); }

std::span<const Replacement> orders() { return std::span(kReplacements).subspan(kMistakeCount); }

const Replacement* findCode(std::string_view id) {
    const auto* const found = std::find_if(kReplacements.begin(), kReplacements.end(),
                                           [id](const Replacement& code) { return code.id == id; });
    return found == kReplacements.end() ? nullptr : found;
}

std::span<const OrderError> orderErrors() { return std::span(kOrderErrors).subspan(1); }

std::span<const OrderLine> orderLines() { return kOrderLines; }

void useCode(const Replacement* code) {
    if (chosen != nullptr) {
        kRoutes.at(indexOf(chosen))(false);
    }
    chosen = code;
    if (chosen != nullptr) {
        kRoutes.at(indexOf(chosen))(true);
    }
}

}  // namespace observe

// The list code's functions as the linker knows them (observe/replaceable.def). The target is
// linked with --wrap=SYMBOL for each: every call of SYMBOL in it, wherever it is made, comes to
// __wrap_SYMBOL, which is defined here, and __real_SYMBOL is the list code's own function.
#define LISTDEMO_EXPAND(...) __VA_ARGS__

namespace observe::linked {

// NOLINTBEGIN(readability-redundant-declaration): a linker name is given where a function is
// declared
#define LISTDEMO_REPLACEABLE(name, function, symbol, returns, parameters, arguments) \
    returns own##name parameters asm("__real_" symbol);                              \
    returns wrap##name parameters asm("__wrap_" symbol);                             \
    returns wrap##name parameters {                                                  \
        return observe::call<&function>(own##name, LISTDEMO_EXPAND arguments);       \
    }
#include "observe/replaceable.def"
#undef LISTDEMO_REPLACEABLE
// NOLINTEND(readability-redundant-declaration)

}  // namespace observe::linked

#undef LISTDEMO_EXPAND

// NOLINTEND(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)
