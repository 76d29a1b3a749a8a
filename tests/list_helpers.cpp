/*
 * Makes node chains from vectors and turns chains back into vectors of values or addresses,
 * walking until a null `next`.
 */
#include "tests/list_helpers.hpp"

namespace test {

Node* makeChain(const std::vector<std::int32_t>& values) {
    Node* first = nullptr;
    // Points at the pointer to fill next, `first` and then each node's `next`, so the first node
    // needs no case of its own.
    Node** link = &first;
    for (const std::int32_t value : values) {
        *link = createNode(value);
        link = &(*link)->next;
    }
    return first;
}

std::vector<std::int32_t> valuesOf(const Node* first) {
    std::vector<std::int32_t> values;
    for (const Node* node = first; node != nullptr; node = node->next) {
        values.push_back(node->data);
    }
    return values;
}

std::vector<const Node*> nodesOf(const Node* first) {
    std::vector<const Node*> nodes;
    for (const Node* node = first; node != nullptr; node = node->next) {
        nodes.push_back(node);
    }
    return nodes;
}

std::string lineOf(const std::vector<std::int32_t>& values) {
    std::string line;
    for (const std::int32_t value : values) {
        line += std::to_string(value) + ' ';
    }
    return line + '\n';
}

}  // namespace test
