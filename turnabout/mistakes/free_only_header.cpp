#include <cstdlib>

#include "turnabout/header_list.hpp"

// As turnabout/header_list.cpp's freeList, but it releases the header alone, with std::free.
namespace turnabout::free_only_header {

void freeList(Node* header) { std::free(header); }

}  // namespace turnabout::free_only_header
