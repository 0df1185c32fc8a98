#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text_arena.h"

namespace recedit {

// Distinct values are counted exactly up to this many; beyond, they are estimated.
inline constexpr std::size_t kExactDistinctLimit = 1000000;
// The texts counted exactly may hold this many bytes together; beyond, distinct is estimated.
inline constexpr std::size_t kExactDistinctBytes = std::size_t{256} << 20;
// Past the exact limit, the most frequent values are followed by this many counters.
inline constexpr std::size_t kFrequentCounters = 32768;

// A value among the most frequent: its text, how often it occurs and its first record (from 0).
struct FrequentValue {
  std::string text;
  std::uint64_t count = 0;
  std::uint64_t first = 0;
  bool operator==(const FrequentValue&) const = default;
};

// How often each value occurs: exactly while there are at most kExactDistinctLimit distinct
// values, then as a heavy-hitters sketch (Misra-Gries, its counters reduced in batches) of
// kFrequentCounters counters, whose counts may then be below the truth by Undercount(), at most
// the values added divided by kFrequentCounters + 1.
class ValueCounts {
 public:
  ValueCounts();
  // One more occurrence of value, whose TextHash is hash, at record.
  void Add(std::string_view value, std::uint64_t hash, std::uint64_t record);
  // The counts are a sketch's, no longer exact.
  [[nodiscard]] bool Estimated() const { return estimated_; }
  // The distinct values, while the counts are exact.
  [[nodiscard]] std::size_t Distinct() const { return entries_.size(); }
  // How far below its true count a value's count may be.
  [[nodiscard]] std::uint64_t Undercount() const { return undercount_; }
  // The n most frequent values, most frequent first, equal counts in the order they first occur.
  [[nodiscard]] std::vector<FrequentValue> Top(std::size_t n) const;

 private:
  struct Entry {
    std::uint64_t hash;
    std::uint64_t count;
    std::uint64_t first;
    std::string_view text;  // in texts_
  };
  void Insert(std::string_view value, std::uint64_t hash, std::uint64_t record);
  void Place(std::uint32_t entry);
  void Rehash(std::size_t slots);
  // Keeps at most kFrequentCounters counters: the count of the one after them is taken from
  // every counter, and the counters left at zero go.
  void Reduce();

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // entry + 1, or 0 for an empty slot
  TextArena texts_;
  std::size_t textBytes_ = 0;
  bool estimated_ = false;
  std::uint64_t undercount_ = 0;
};

}  // namespace recedit
