#include "node/node.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "tests/instrumentation.hpp"

namespace {

class CreateNodeStores : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(CreateNodeStores, TheValueUnchangedAndNoSuccessor) {
    Node* const node = createNode(GetParam());
    EXPECT_EQ(node->data, GetParam());
    EXPECT_EQ(node->next, nullptr);
    freeNodes(node);
}

INSTANTIATE_TEST_SUITE_P(EdgeValues, CreateNodeStores,
                         ::testing::Values(0, -1, 1, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()));

TEST(CreateNode, MakesADistinctNodeEachCall) {
    Node* const first = createNode(7);
    Node* const second = createNode(7);
    EXPECT_NE(first, second);
    freeNodes(first);
    freeNodes(second);
}

// Leaves the process no address space to grow into, then makes nodes until the heap's free space
// is used up and allocation fails. qemu-user does not apply RLIMIT_AS: there the emulator's own
// bound on the program's address space does instead, and large blocks taken first use up most of
// it at once.
[[noreturn]] void makeNodesUntilTheHeapIsExhausted() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_AS, &none);
    static void* volatile block = nullptr;  // kept, so that the allocations are made
    for (std::size_t size = std::size_t{1} << 30U; size >= sizeof(Node);) {
        block = std::malloc(size);  // NOLINT(cppcoreguidelines-no-malloc): the C heap itself
        if (block == nullptr) {
            size /= 2;
        }
    }
    for (;;) {
        static_cast<void>(createNode(1));
    }
}

TEST(CreateNodeDeathTest, ExhaustedHeapExitsWithStatusOneAndWritesNothing) {
    if (test::kAllocatorSanitizer != nullptr) {
        GTEST_SKIP() << "built with " << test::kAllocatorSanitizer
                     << ", whose allocator ends the process instead of returning null when the "
                        "address space is exhausted";
    }
    EXPECT_EXIT(makeNodesUntilTheHeapIsExhausted(), ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
