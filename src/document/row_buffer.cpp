#include "row_buffer.h"

#include <cstring>
#include <new>

namespace recedit {
namespace {

constexpr std::size_t kSlabBytes = std::size_t{1} << 20;
// Larger buffers come from the heap: they are few, and would waste the rest of a slab.
constexpr std::size_t kLargestSlabBuffer = kSlabBytes / 16;

struct Slab {
  std::size_t live = 0;  // buffers handed out and not yet released
  std::size_t used = 0;  // bytes carved from data
  [[nodiscard]] char* Data() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(sizeof(Slab) % 8 == 0, "buffers after the header stay 8-byte aligned");

// Every buffer is preceded by the slab it came from, or null for a heap buffer.
constexpr std::size_t kPrefix = sizeof(Slab*);

Slab* current = nullptr;

char* Stamp(char* block, Slab* slab) {
  std::memcpy(block, &slab, kPrefix);
  return block + kPrefix;
}

}  // namespace

char* AllocateRowBuffer(std::size_t bytes) {
  const std::size_t need = kPrefix + ((bytes + 7) & ~std::size_t{7});
  if (need > kLargestSlabBuffer) {
    return Stamp(static_cast<char*>(::operator new(need)), nullptr);
  }
  if (current == nullptr || current->used + need > kSlabBytes) {
    if (current != nullptr && current->live == 0) {
      current->used = 0;
    } else {
      current = new (::operator new(sizeof(Slab) + kSlabBytes)) Slab{};
    }
  }
  char* block = current->Data() + current->used;
  current->used += need;
  ++current->live;
  return Stamp(block, current);
}

void ReleaseRowBuffer(char* buffer) noexcept {
  if (buffer == nullptr) return;
  char* block = buffer - kPrefix;
  Slab* slab = nullptr;
  std::memcpy(&slab, block, kPrefix);
  if (slab == nullptr) {
    ::operator delete(block);
  } else if (--slab->live == 0) {
    if (slab == current) {
      slab->used = 0;
    } else {
      ::operator delete(slab);
    }
  }
}

}  // namespace recedit
