/*
 * Sorts 64-bit keys byte by byte from the lowest, and packs keys of narrow spread into 32 bits so
 * that they can be sorted with their index in one word.
 */
#include "radix_sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

namespace recedit {

namespace {

// An LSD radix sort by bytes [first, last) of keyOf(item), one pass per byte that differs among
// the keys.
template <typename Item, typename KeyOf>
void SortByBytes(std::vector<Item>& items, std::vector<Item>& room, int first, int last,
                 KeyOf keyOf) {
  constexpr int kBytes = 8;
  std::array<std::array<std::size_t, 256>, kBytes> counts{};
  // One sweep counts every byte position; reordering the items later does not alter these counts.
  for (const Item& item : items) {
    const std::uint64_t key = keyOf(item);
    for (int b = first; b < last; ++b) ++counts[b][(key >> (8 * b)) & 0xff];
  }
  for (int b = first; b < last; ++b) {
    std::array<std::size_t, 256>& count = counts[b];
    // A byte that every key shares leaves the order as it is.
    if (count[(items.empty() ? 0 : keyOf(items[0]) >> (8 * b)) & 0xff] == items.size()) continue;
    // Counts become starting positions: 2, 0, 3 turn into 0, 2, 2.
    std::size_t at = 0;
    for (std::size_t& c : count) {
      const std::size_t n = c;
      c = at;
      at += n;
    }
    room.resize(items.size());
    // Walking forwards keeps equal bytes in order, which each later pass relies on to preserve the
    // earlier ones.
    for (const Item& item : items) room[count[(keyOf(item) >> (8 * b)) & 0xff]++] = item;
    items.swap(room);
  }
}

}  // namespace

void RadixSort(std::vector<KeyedIndex>& items) {
  std::vector<KeyedIndex> room;
  RadixSort(items, room);
}

void RadixSort(std::vector<KeyedIndex>& items, std::vector<KeyedIndex>& room) {
  SortByBytes(items, room, 0, 8, [](const KeyedIndex& item) { return item.key; });
}

void RadixSortHigh(std::vector<std::uint64_t>& items, std::vector<std::uint64_t>& room) {
  // The low 32 bits are carried along but not compared.
  SortByBytes(items, room, 4, 8, [](std::uint64_t item) { return item; });
}

std::optional<KeyPacking> KeyPacking::Of(std::span<const std::uint64_t> keys) {
  if (keys.empty()) return KeyPacking(0, 0);
  const std::uint64_t least = *std::min_element(keys.begin(), keys.end());
  std::uint64_t spread = 0;
  // Keys 1000, 1016 and 1048 differ from the least by 0, 16 and 48; the combined bits give a shift
  // of 4, and they pack as 0, 1 and 3.
  for (const std::uint64_t key : keys) spread |= key - least;
  const int shift = spread == 0 ? 0 : std::countr_zero(spread);
  if (std::bit_width(spread >> shift) > 32) return std::nullopt;
  return KeyPacking(least, shift);
}

}  // namespace recedit
