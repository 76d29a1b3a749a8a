#include "tests/allocation_log.hpp"

#include <cstddef>

extern "C" {
void* __real_malloc(std::size_t size);  // NOLINT(bugprone-reserved-identifier): the linker's name
void* __wrap_malloc(std::size_t size);  // NOLINT(bugprone-reserved-identifier): the linker's name
}

namespace {

std::vector<const void*>* madeBlocks = nullptr;  // null while nothing is recorded

}  // namespace

void* __wrap_malloc(std::size_t size) {
    void* const block = __real_malloc(size);
    if (madeBlocks != nullptr && block != nullptr) {
        madeBlocks->push_back(block);  // grows through operator new, which the wrap does not see
    }
    return block;
}

namespace test {

std::vector<const void*> allocationsDuring(const std::function<void()>& work) {
    std::vector<const void*> blocks;
    madeBlocks = &blocks;
    work();
    madeBlocks = nullptr;
    return blocks;
}

}  // namespace test
