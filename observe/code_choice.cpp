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
#define LISTDEMO_MISTAKE(programs, id, words, function, replaces, correctFile, space, file) \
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
#define LISTDEMO_MISTAKE(programs, id, words, function, replaces, correctFile, space, file) \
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
#define LISTDEMO_MISTAKE(programs, id, words, function, replaces, correctFile, space, file) \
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

// The list code's functions as the linker knows them. The target is linked with --wrap=NAME for
// each function's mangled name NAME: every call of NAME in it, wherever it is made, comes to
// __wrap_NAME, and __real_NAME is the list code's own function. observe/CMakeLists.txt writes the
// names, in its one table of them, and hands each here as LISTDEMO_LINKER_NAME_<function>.
#define LISTDEMO_OWN(function) asm("__real_" LISTDEMO_LINKER_NAME_##function)
#define LISTDEMO_WRAPPER(function) asm("__wrap_" LISTDEMO_LINKER_NAME_##function)

namespace observe::linked {

// NOLINTBEGIN(readability-redundant-declaration): a linker name is given where a function is
// declared
Node* ownCreateNode(std::int32_t value) LISTDEMO_OWN(createNode);
void ownFreeNodes(Node* first) LISTDEMO_OWN(freeNodes);
void ownWriteValues(const Node* first, std::FILE* out) LISTDEMO_OWN(writeValues);
void ownInsertNode(Node** head, std::int32_t value) LISTDEMO_OWN(weave_insertNode);
void ownWeavePrintList(Node* const* head, std::FILE* out) LISTDEMO_OWN(weave_printList);
void ownWeaveFreeList(Node** head) LISTDEMO_OWN(weave_freeList);
void ownMergeLists(Node* const* first, Node* const* second, Node** result)
    LISTDEMO_OWN(weave_mergeLists);
Node* ownBuildList(std::span<const std::int32_t> values) LISTDEMO_OWN(turnabout_buildList);
void ownTurnaboutPrintList(const Node* header, std::FILE* out) LISTDEMO_OWN(turnabout_printList);
Node* ownReverseList(Node* header) LISTDEMO_OWN(turnabout_reverseList);
void ownTurnaboutFreeList(Node* header) LISTDEMO_OWN(turnabout_freeList);

Node* createNode(std::int32_t value) LISTDEMO_WRAPPER(createNode);
void freeNodes(Node* first) LISTDEMO_WRAPPER(freeNodes);
void writeValues(const Node* first, std::FILE* out) LISTDEMO_WRAPPER(writeValues);
void insertNode(Node** head, std::int32_t value) LISTDEMO_WRAPPER(weave_insertNode);
void weavePrintList(Node* const* head, std::FILE* out) LISTDEMO_WRAPPER(weave_printList);
void weaveFreeList(Node** head) LISTDEMO_WRAPPER(weave_freeList);
void mergeLists(Node* const* first, Node* const* second, Node** result)
    LISTDEMO_WRAPPER(weave_mergeLists);
Node* buildList(std::span<const std::int32_t> values) LISTDEMO_WRAPPER(turnabout_buildList);
void turnaboutPrintList(const Node* header, std::FILE* out) LISTDEMO_WRAPPER(turnabout_printList);
Node* reverseList(Node* header) LISTDEMO_WRAPPER(turnabout_reverseList);
void turnaboutFreeList(Node* header) LISTDEMO_WRAPPER(turnabout_freeList);
// NOLINTEND(readability-redundant-declaration)

Node* createNode(std::int32_t value) { return observe::call<&::createNode>(ownCreateNode, value); }

void freeNodes(Node* first) { observe::call<&::freeNodes>(ownFreeNodes, first); }

void writeValues(const Node* first, std::FILE* out) {
    observe::call<&::writeValues>(ownWriteValues, first, out);
}

void insertNode(Node** head, std::int32_t value) {
    observe::call<&weave::insertNode>(ownInsertNode, head, value);
}

void weavePrintList(Node* const* head, std::FILE* out) {
    observe::call<&weave::printList>(ownWeavePrintList, head, out);
}

void weaveFreeList(Node** head) { observe::call<&weave::freeList>(ownWeaveFreeList, head); }

void mergeLists(Node* const* first, Node* const* second, Node** result) {
    observe::call<&weave::mergeLists>(ownMergeLists, first, second, result);
}

Node* buildList(std::span<const std::int32_t> values) {
    return observe::call<&turnabout::buildList>(ownBuildList, values);
}

void turnaboutPrintList(const Node* header, std::FILE* out) {
    observe::call<&turnabout::printList>(ownTurnaboutPrintList, header, out);
}

Node* reverseList(Node* header) {
    return observe::call<&turnabout::reverseList>(ownReverseList, header);
}

void turnaboutFreeList(Node* header) {
    observe::call<&turnabout::freeList>(ownTurnaboutFreeList, header);
}

}  // namespace observe::linked

#undef LISTDEMO_WRAPPER
#undef LISTDEMO_OWN

// NOLINTEND(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)
