#include "node/node.hpp"

#include <cstdlib>

Node* createNode(std::int32_t value) {
    // std::malloc rather than new keeps the programs on the C library alone: loading libstdc++
    // would cost more than everything else they do. Node is an implicit-lifetime aggregate, so
    // the allocation itself begins its lifetime.
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): see above
    auto* node = static_cast<Node*>(std::malloc(sizeof(Node)));
    if (node == nullptr) {
        std::exit(EXIT_FAILURE);  // NOLINT(concurrency-mt-unsafe): the programs are single-threaded
    }
    node->data = value;
    node->next = nullptr;
    return node;
}

void freeNodes(Node* first) {
    while (first != nullptr) {
        Node* const next = first->next;
        std::free(first);  // NOLINT(cppcoreguidelines-no-malloc)
        first = next;
    }
}
