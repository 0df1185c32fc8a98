#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace recedit {

// A 64-bit key and the place it belongs to (a record, a row of the output).
struct KeyedIndex {
  std::uint64_t key;
  std::uint32_t index;
};

// Sorts items by key, equal keys in their order, with one pass per byte of the keys that differs
// among them (a byte all keys share costs no pass). Needs as much room again as items: room,
// whose content is lost (a buffer the caller has done with saves touching fresh memory).
void RadixSort(std::vector<KeyedIndex>& items, std::vector<KeyedIndex>& room);
void RadixSort(std::vector<KeyedIndex>& items);
// Sorts items by their high 32 bits, equal ones in their order, as RadixSort does: a key of 32
// bits above a 32-bit index packs a keyed index into half the room.
void RadixSortHigh(std::vector<std::uint64_t>& items, std::vector<std::uint64_t>& room);

// Keys that keep their order in 32 bits: their difference from the least, less the low bits that
// every difference has zero.
class KeyPacking {
 public:
  // nullopt when keys differ by more than 32 bits allow.
  [[nodiscard]] static std::optional<KeyPacking> Of(std::span<const std::uint64_t> keys);
  // key (one of those given) as 32 bits above index, for RadixSortHigh.
  [[nodiscard]] std::uint64_t Packed(std::uint64_t key, std::uint32_t index) const {
    return (key - least_) >> shift_ << 32 | index;
  }

 private:
  KeyPacking(std::uint64_t least, int shift) : least_(least), shift_(shift) {}
  std::uint64_t least_;
  int shift_;
};

}  // namespace recedit
