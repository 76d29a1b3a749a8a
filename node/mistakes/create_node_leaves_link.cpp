#include <cstdlib>

#include "node/node.hpp"

// As node/node.cpp's createNode, but the new node's `next` is never written.
namespace create_node_leaves_link {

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
    return node;
}

}  // namespace create_node_leaves_link
