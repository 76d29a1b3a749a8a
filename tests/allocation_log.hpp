#pragma once

#include <functional>
#include <vector>

// The heap blocks that the project's own code asks malloc for, in the order it asks. The unit tests
// are linked with --wrap=malloc, which routes the malloc calls made from the project's objects (the
// one in createNode) through this log and leaves those of the C and C++ libraries alone.
namespace test {

// Runs `work` and returns every block the project's code allocated meanwhile, oldest first.
std::vector<const void*> allocationsDuring(const std::function<void()>& work);

}  // namespace test
