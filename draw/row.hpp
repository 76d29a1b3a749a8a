#pragma once

#include <functional>
#include <string>
#include <vector>

#include "node/node.hpp"

// A list at one moment, as the drawings show it: its nodes from the first along the `next` links,
// kept as they were then, however the list changes afterwards.
namespace draw {

using Row = std::vector<const Node*>;

// The nodes from `first` along the `next` links to the end; empty when `first` is null.
Row walk(const Node* first);

bool contains(const Row& row, const Node* node);

// What a node is called in a drawing: a word such as "header", or its value when the word is empty.
using NameOf = std::function<std::string(const Node*)>;

// The row in words, after what points at its first node: "listA → 0 → 12 → null".
std::string rowText(const std::string& pointer, const Row& row, const NameOf& name = {});

// Whether the link from `from` to `to` is one a step set. `from` is null for the link that the
// pointer itself holds, `to` null for a link to the end of the list.
using ChangedLink = std::function<bool(const Node* from, const Node* to)>;

// The links that differ from those of `before`: the pointer's, when it now holds another first
// node, and each node's that `before` did not hold or that now leads to another node.
ChangedLink linksChangedSince(const Row& before);

}  // namespace draw
