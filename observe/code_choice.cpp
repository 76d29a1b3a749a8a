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

// Each mistake's function, with the type of the function it replaces; its file in a mistakes/
// folder defines it.
#define LISTDEMO_MISTAKE(programs, id, words, function, replaces, correctFile, space, file, \
                         changes)                                                           \
    namespace space {                                                                       \
    decltype(replaces) function;                                                            \
    }
#include "observe/mistakes.def"
#undef LISTDEMO_MISTAKE

namespace observe {

namespace {

constexpr bool inProgram(std::string_view programs, std::string_view program) {
    return programs.find(program) != std::string_view::npos;
}

constexpr std::array kMistakes{
#define LISTDEMO_MISTAKE(programs, id, words, function, replaces, correctFile, space, file, \
                         changes)                                                           \
    Mistake{id,                                                                             \
            words,                                                                          \
            file,                                                                           \
            #function,                                                                      \
            correctFile,                                                                    \
            inProgram(programs, "weave"),                                                   \
            inProgram(programs, "turnabout"),                                               \
            #space "::" #function},
#include "observe/mistakes.def"
#undef LISTDEMO_MISTAKE
};

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): the code chosen between calls

// The function that runs in place of the list code's function `correct`; null: `correct` itself.
// The key only names `correct`: its symbol is neither called nor referred to through it.
template <auto correct>
constinit decltype(correct) replacement = nullptr;

const Mistake* chosen = nullptr;

// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// For each mistake, in the list's order: routes the calls of the function it replaces to it
// (`use`), or back to the list code's own.
constexpr std::array<void (*)(bool use), kMistakes.size()> kRoutes{
#define LISTDEMO_MISTAKE(programs, id, words, function, replaces, correctFile, space, file, \
                         changes)                                                           \
    [](bool use) { replacement<& replaces> = use ? &space::function : nullptr; },
#include "observe/mistakes.def"
#undef LISTDEMO_MISTAKE
};

// A call of the list code's function `correct`: to the function chosen in its place, if any, else
// to `own`, the list code's own.
template <auto correct, typename... Arguments>
decltype(auto) call(decltype(correct) own, Arguments... arguments) {
    const auto mistake = replacement<correct>;
    return mistake != nullptr ? mistake(arguments...) : own(arguments...);
}

std::size_t indexOf(const Mistake* mistake) {
    return static_cast<std::size_t>(mistake - kMistakes.data());
}

}  // namespace

std::span<const Mistake> mistakes() { return kMistakes; }

const Mistake* findMistake(std::string_view id) {
    const auto* const found =
        std::find_if(kMistakes.begin(), kMistakes.end(),
                     [id](const Mistake& mistake) { return mistake.id == id; });
    return found == kMistakes.end() ? nullptr : found;
}

void useCode(const Mistake* mistake) {
    if (chosen != nullptr) {
        kRoutes.at(indexOf(chosen))(false);
    }
    chosen = mistake;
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
