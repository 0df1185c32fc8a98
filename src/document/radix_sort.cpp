#include "radix_sort.h"

#include <array>
#include <cstddef>

namespace recedit {

void RadixSort(std::vector<KeyedIndex>& items) {
  std::vector<KeyedIndex> room;
  RadixSort(items, room);
}

void RadixSort(std::vector<KeyedIndex>& items, std::vector<KeyedIndex>& room) {
  constexpr int kBytes = 8;
  std::array<std::array<std::size_t, 256>, kBytes> counts{};
  for (const KeyedIndex& item : items) {
    for (int b = 0; b < kBytes; ++b) ++counts[b][(item.key >> (8 * b)) & 0xff];
  }
  for (int b = 0; b < kBytes; ++b) {
    std::array<std::size_t, 256>& count = counts[b];
    // A byte that every key shares leaves the order as it is.
    if (count[(items.empty() ? 0 : items[0].key >> (8 * b)) & 0xff] == items.size()) continue;
    std::size_t at = 0;
    for (std::size_t& c : count) {
      const std::size_t n = c;
      c = at;
      at += n;
    }
    room.resize(items.size());
    for (const KeyedIndex& item : items) room[count[(item.key >> (8 * b)) & 0xff]++] = item;
    items.swap(room);
  }
}

}  // namespace recedit
