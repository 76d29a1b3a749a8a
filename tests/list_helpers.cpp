#include "tests/list_helpers.hpp"

#include <sys/types.h>

#include <cstdlib>

namespace test {

namespace {

ssize_t appendBounded(void* cookie, const char* bytes, std::size_t size) {
    auto& sink = *static_cast<std::string*>(cookie);
    if (sink.size() + size > kCaptureLimit) {
        std::fflush(stdout);
        std::fprintf(stderr,
                     "captureOutput: the code under test wrote more than %zu MiB into one "
                     "stream and goes on; ending the test here\n",
                     kCaptureLimit >> 20U);
        std::_Exit(EXIT_FAILURE);
    }
    sink.append(bytes, size);
    return static_cast<ssize_t>(size);
}

}  // namespace

std::FILE* openCapture(std::string& sink) {
    std::FILE* stream = fopencookie(&sink, "w", {nullptr, appendBounded, nullptr, nullptr});
    if (stream == nullptr) {
        std::abort();  // a broken harness, not a result to compare
    }
    return stream;
}

Node* makeChain(const std::vector<std::int32_t>& values) {
    Node* first = nullptr;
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
