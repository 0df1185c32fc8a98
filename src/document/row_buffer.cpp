#include "row_buffer.h"

#include <cstring>
#include <mutex>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RECEDIT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RECEDIT_ASAN 1
#endif
#ifdef RECEDIT_ASAN
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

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

// Every buffer is preceded by the slab it came from, or null for a heap buffer. Under
// AddressSanitizer its size follows, so that a released buffer can be poisoned whole.
#ifdef RECEDIT_ASAN
constexpr std::size_t kPrefix = 2 * sizeof(Slab*);
#else
constexpr std::size_t kPrefix = sizeof(Slab*);
#endif

Slab* current = nullptr;
std::mutex slabMutex;  // guards current and every slab's counts

// The slab's free space stays poisoned, so that the sanitizer sees a buffer used after its
// release or beyond its end even though the slab itself is still allocated.
char* Stamp(char* block, Slab* slab, std::size_t need) {
  if (slab != nullptr) ASAN_UNPOISON_MEMORY_REGION(block, need);
  std::memcpy(block, &slab, sizeof slab);
#ifdef RECEDIT_ASAN
  std::memcpy(block + sizeof slab, &need, sizeof need);
#endif
  return block + kPrefix;
}

}  // namespace

char* AllocateRowBuffer(std::size_t bytes) {
  const std::size_t need = kPrefix + ((bytes + 7) & ~std::size_t{7});
  if (need > kLargestSlabBuffer) {
    return Stamp(static_cast<char*>(::operator new(need)), nullptr, need);
  }
  std::lock_guard lock(slabMutex);
  if (current == nullptr || current->used + need > kSlabBytes) {
    if (current != nullptr && current->live == 0) {
      current->used = 0;
    } else {
      current = new (::operator new(sizeof(Slab) + kSlabBytes)) Slab{};
      ASAN_POISON_MEMORY_REGION(current->Data(), kSlabBytes);
    }
  }
  char* block = current->Data() + current->used;
  current->used += need;
  ++current->live;
  return Stamp(block, current, need);
}

void ReleaseRowBuffer(char* buffer) noexcept {
  if (buffer == nullptr) return;
  char* block = buffer - kPrefix;
  Slab* slab = nullptr;
  std::memcpy(&slab, block, sizeof slab);
  if (slab == nullptr) {
    ::operator delete(block);
    return;
  }
  std::lock_guard lock(slabMutex);
#ifdef RECEDIT_ASAN
  std::size_t need = 0;
  std::memcpy(&need, block + sizeof slab, sizeof need);
  ASAN_POISON_MEMORY_REGION(block, need);
#endif
  if (--slab->live == 0) {
    if (slab == current) {
      slab->used = 0;
    } else {
      ::operator delete(slab);
    }
  }
}

}  // namespace recedit
