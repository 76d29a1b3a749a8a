#pragma once

#include <cstdint>

// One element of a singly linked list. Each node is a heap allocation of its own, made by
// createNode and released through freeNodes by whoever owns the list that links it.
struct Node {
    std::int32_t data;
    Node* next;  // null at the end of a list
};

// Makes a node holding `value` with a null `next`. Never returns null: when the heap is exhausted
// the process ends with exit status 1 through std::exit, so output already written is flushed,
// and nothing is written about it.
[[nodiscard]] Node* createNode(std::int32_t value);

// Releases `first` and every node after it. Each successor is read before its node is released.
void freeNodes(Node* first);
