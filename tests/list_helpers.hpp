#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "node/node.hpp"
#include "observe/program_output.hpp"

// Builds and reads lists directly, without the operations under test, so that a test states a list
// as one line of data and can compare lists node for node.
namespace test {

// Links a new node for each value, in the order given; returns the first node, or null.
Node* makeChain(const std::vector<std::int32_t>& values);

std::vector<std::int32_t> valuesOf(const Node* first);
std::vector<const Node*> nodesOf(const Node* first);

// The line a printList writes for these values: each in decimal with a space after it, then a
// newline. Made with std::to_string, independently of the code under test.
std::string lineOf(const std::vector<std::int32_t>& values);

// A head pointer that releases its list when the test ends, pass or fail.
struct OwnedList {
    Node* head = nullptr;

    explicit OwnedList(const std::vector<std::int32_t>& values) : head(makeChain(values)) {}
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;
    OwnedList(OwnedList&&) = delete;
    OwnedList& operator=(OwnedList&&) = delete;
    ~OwnedList() { freeNodes(head); }
};

// Returns the exact bytes that `write` sends to the stream it is given. Code under test that writes
// more than observe::kOutputLimit (a print loop that never ends) ends the test process at once,
// with a message, rather than filling the machine's memory.
template <typename Write>
std::string captureOutput(Write write) {
    const observe::ProgramOutput output;
    write(output.stream);
    return output.text();
}

}  // namespace test
