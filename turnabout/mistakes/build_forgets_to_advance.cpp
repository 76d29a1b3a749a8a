#include "turnabout/header_list.hpp"

// As turnabout/header_list.cpp's buildList, but `last` no longer moves on to the node just linked.
namespace turnabout::build_forgets_to_advance {

Node* buildList(std::span<const std::int32_t> values) {
    Node* const header = createNode(0);
    Node* last = header;
    for (const std::int32_t value : values) {
        last->next = createNode(value);
    }
    return header;
}

}  // namespace turnabout::build_forgets_to_advance
