/*
 * Shrinks a memory range to the whole 2 MiB pages inside it and advises the kernel on those alone.
 */
#include "huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace recedit {

void AdviseHugePages(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // Start rounds up and end rounds down: 4 MiB of data starting at 3 MiB gives only the page from
  // 4 to 6 MiB.
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (end > first) {
    (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  }
}

}  // namespace recedit
