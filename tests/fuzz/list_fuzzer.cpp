// libFuzzer entry point: every input is a sequence of list operations checked against the model.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "tests/list_model.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto failure = test::checkOperations(std::span<const std::uint8_t>(data, size));
    if (failure) {
        std::fprintf(stderr, "list operations disagree with the model: %s\n", failure->c_str());
        std::abort();
    }
    return 0;
}
