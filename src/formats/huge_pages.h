#pragma once

#include <cstddef>

namespace recedit {

// Asks the kernel to back the whole huge pages within [data, data + bytes) with huge pages, before
// they are first touched. A large array written at random places then costs a page fault per huge
// page rather than per page, and far fewer misses of the address cache. Only a hint.
void AdviseHugePages(const void* data, std::size_t bytes);

}  // namespace recedit
