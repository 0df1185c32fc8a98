/*
 * Hands out stable copies of texts by advancing a pointer through heap blocks that are never
 * resized.
 */
#include "text_arena.h"

#include <algorithm>
#include <cstring>

namespace recedit {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

}  // namespace

std::string_view TextArena::Keep(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > left_) {
    // A text over 1 MiB gets a block of exactly its size; whatever was left of the earlier block
    // stays unused.
    const std::size_t size = std::max(kBlockBytes, text.size());
    free_ = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
    left_ = size;
  }
  char* at = free_;
  std::memcpy(at, text.data(), text.size());
  free_ += text.size();
  left_ -= text.size();
  return {at, text.size()};
}

void TextArena::Clear() {
  blocks_.clear();
  free_ = nullptr;
  left_ = 0;
}

}  // namespace recedit
