#pragma once

#include <span>
#include <string_view>

// Which code the list code's calls run: the programs' own, or in place of one of its functions a
// classic mistake (observe/mistakes.def lists them) or a learner's own order of the function's
// lines (observe/arrangeable.def lists the functions; the build makes every order and keeps those
// that compile). A target that links this library through listdemo_choose_code
// (observe/CMakeLists.txt) has every call of a replaceable function routed here by the linker, the
// list code's own calls of each other included (mergeLists to insertNode, insertNode to
// createNode, freeList to freeNodes), without a line of the list code changing. Until useCode is
// called, every call goes to the list code's own function.
namespace observe {

// A function that can run in place of one of the list code's own. Paths are from the project's
// root, or for an order, from the build's folder, where it is made.
struct Replacement {
    std::string_view id;           // a mistake's, "insert-walks-off-end"; an order's, its
                                   // function's name and its lines' positions,
                                   // "reverseList:2.1.3.4" ("reverseList:" for none)
    std::string_view words;        // a mistake's: what was written wrong, "the walk does not check
                                   // for the end of the list", which a select shows after
                                   // `replaces`; an order's: none
    std::string_view file;         // "weave/mistakes/insert_walks_off_end.cpp",
                                   // "turnabout/orders/reverse_list_2_1_3_4.cpp"
    std::string_view replaces;     // the name of the function it replaces: "insertNode"
    std::string_view correctFile;  // the file of that function: "weave/sorted_list.cpp"
    bool inWeave;                  // whether weave calls the function it replaces
    bool inTurnabout;              // whether turnabout does
    std::string_view function;     // its own function: "weave::insert_walks_off_end::insertNode"
    bool order;                    // a learner's order, not a classic mistake
};

// Every mistake, in the list's order.
std::span<const Replacement> mistakes();

// Every order that compiles, function by function, in the order the build made them.
std::span<const Replacement> orders();

// The mistake or the order with this id, or null when none has it.
const Replacement* findCode(std::string_view id);

// From now on the list code's calls of the function `code` replaces go to it, and every other call
// to the list code's own function; null: the programs' own code. Stays until the next call. `code`
// is null or one of mistakes() or orders().
void useCode(const Replacement* code);

// An order that did not compile, with the compiler's first error: the line of the order it names
// (from 1; 0 where it names none of the order's lines) and the compiler's words.
struct OrderError {
    std::string_view id;  // as an order's
    int line;
    std::string_view words;
};
std::span<const OrderError> orderErrors();

// A line of a function whose lines a learner may order, as the function holds it.
struct OrderLine {
    std::string_view function;  // its name: "reverseList"
    bool inWeave;
    bool inTurnabout;
    int position;           // from 1, in the function as written
    std::string_view text;  // without its indent: "current->next = previous;"
};
std::span<const OrderLine> orderLines();

}  // namespace observe
