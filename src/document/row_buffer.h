#pragma once

#include <cstddef>
#include <memory>

namespace recedit {

// Buffers for cell rows. Small ones are carved from shared slabs, so that filling millions of
// rows costs no heap allocation each and leaves no fragmented heap behind; a slab goes back to
// the heap with its last buffer. Safe from any thread: rows are decoded for reading on
// worker threads too.
[[nodiscard]] char* AllocateRowBuffer(std::size_t bytes);
void ReleaseRowBuffer(char* buffer) noexcept;

struct RowBufferRelease {
  void operator()(char* buffer) const noexcept { ReleaseRowBuffer(buffer); }
};
using RowBuffer = std::unique_ptr<char[], RowBufferRelease>;

}  // namespace recedit
