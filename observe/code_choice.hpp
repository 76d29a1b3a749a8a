#pragma once

#include <span>
#include <string_view>

// Which code the list code's calls run: the programs' own, or one classic mistake in place of one
// of its functions (observe/mistakes.def lists them). A target that links this library through
// listdemo_choose_code (observe/CMakeLists.txt) has every call of a replaceable function routed
// here by the linker, the list code's own calls of each other included (mergeLists to insertNode,
// insertNode to createNode, freeList to freeNodes), without a line of the list code changing.
// Until useCode is called, every call goes to the list code's own function.
namespace observe {

// One entry of observe/mistakes.def. Paths are from the project's root.
struct Mistake {
    std::string_view id;           // "insert-walks-off-end"
    std::string_view words;        // what was written wrong: "the walk does not check for the end
                                   // of the list"; a select shows it after `replaces`
    std::string_view file;         // "weave/mistakes/insert_walks_off_end.cpp"
    std::string_view replaces;     // the name of the function it replaces: "insertNode"
    std::string_view correctFile;  // the file of that function: "weave/sorted_list.cpp"
    bool inWeave;                  // whether weave calls the function it replaces
    bool inTurnabout;              // whether turnabout does
    std::string_view function;     // its own function: "weave::insert_walks_off_end::insertNode"
};

// Every mistake, in the list's order.
std::span<const Mistake> mistakes();

// The mistake with this id, or null when none has it.
const Mistake* findMistake(std::string_view id);

// From now on the list code's calls of the function `mistake` replaces go to the mistake, and every
// other call to the list code's own function; null: the programs' own code. Stays until the next
// call. `mistake` is null or one of mistakes().
void useCode(const Mistake* mistake);

}  // namespace observe
