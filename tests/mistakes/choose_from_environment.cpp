// Linked into weave_mistaken and turnabout_mistaken, each program's own main with the choice of
// code: before main, the code LISTDEMO_MISTAKE names is chosen, so that one build runs either
// program with any of its mistakes.
//
//   LISTDEMO_MISTAKE=ID   the mistake with that id (observe/mistakes.def), or the learner's order
//                         with that id ("reverseList:2.1.3.4": observe/arrangeable.def), in
//                         place of the function it replaces
//   unset or empty        the program's own code
//
// An id that no mistake has, or a mistake in the other program only, is refused: one line on
// standard error names it, and the process ends with status 2 before main begins. Standard output
// is unbuffered, so that a run that is stopped, or stops at a fault, has written everything it
// printed until then.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "observe/code_choice.hpp"

namespace {

constexpr std::string_view kProgram = LISTDEMO_PROGRAM;

[[noreturn]] void refuse(const char* why, std::string_view id) {
    std::fprintf(stderr, "%s_mistaken: %s: %.*s\n", kProgram.data(), why,
                 static_cast<int>(id.size()), id.data());
    std::exit(2);
}

bool chooseCode() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const char* const named = std::getenv("LISTDEMO_MISTAKE");
    const std::string_view id = named == nullptr ? "" : named;
    if (id.empty()) {
        observe::useCode(nullptr);
        return true;
    }
    const observe::Replacement* const code = observe::findCode(id);
    if (code == nullptr) {
        refuse("LISTDEMO_MISTAKE names no mistake and no order that compiles", id);
    }
    if (!(kProgram == "weave" ? code->inWeave : code->inTurnabout)) {
        refuse("LISTDEMO_MISTAKE names a code of the other program", id);
    }
    observe::useCode(code);
    return true;
}

[[maybe_unused]] const bool chosen = chooseCode();

}  // namespace
