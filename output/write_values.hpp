#pragma once

#include <cstddef>
#include <cstdio>

#include "node/node.hpp"

// Both programs' list lines: after the caller's label, each value as "%d " writes it, then a
// newline. The text is made in a buffer of this many bytes on the stack and handed to the stream a
// bufferful at a time, so a list of any length is written with nothing allocated.
inline constexpr std::size_t kValueChunkSize = 1024;

// Writes the value of `first` and of every node after it, then the newline. `first` may be null
// (no values: the newline alone). Write errors stay in the stream's error flag.
void writeValues(const Node* first, std::FILE* out);
