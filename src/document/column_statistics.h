#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "distinct_estimate.h"
#include "exact_sum.h"
#include "value_order.h"

namespace recedit {

// Distinct values are counted exactly up to this many; beyond, they are estimated.
inline constexpr std::size_t kExactDistinctLimit = 1000000;
// The texts counted exactly may hold this many bytes together; beyond, distinct is estimated.
inline constexpr std::size_t kExactDistinctBytes = std::size_t{256} << 20;
inline constexpr std::size_t kFrequentValueCount = 10;

// Sums of integer fields: 2^64 records of 2^64 still fit.
__extension__ typedef __int128 Int128;

// A value among the most frequent: its text, how often it occurs and its first record (from 0).
struct FrequentValue {
  std::string text;
  std::uint64_t count = 0;
  std::uint64_t first = 0;
  bool operator==(const FrequentValue&) const = default;
};

// What a column holds, as the statistics window and the command line show it.
struct ColumnFigures {
  std::uint64_t records = 0;
  std::uint64_t empty = 0;
  std::uint64_t distinct = 0;      // of the texts, the empty one included
  bool distinctEstimated = false;  // distinct is an estimate
  // Number fields: the figures of the cells that hold a number (NaN takes part in sum and mean
  // only). The texts are empty when no cell holds a number.
  bool numeric = false;
  std::uint64_t numbers = 0;
  std::string min, max, sum, mean;
  // Finite extremes as doubles, for a histogram; hasRange is false without a finite number.
  bool hasRange = false;
  double low = 0;
  double high = 0;
  // String fields: the shortest and longest non-empty text, in bytes.
  bool lengths = false;
  std::uint64_t shortest = 0;
  std::uint64_t longest = 0;
  // The most frequent texts, most frequent first, equal counts in the order they first occur.
  std::vector<FrequentValue> top;
};

// Gathers a column's figures one record at a time in bounded memory, the same way for the editor
// and the command line.
class ColumnStatistics {
 public:
  // A column without a descriptor is a string column.
  explicit ColumnStatistics(const FieldDesc* field);
  // The next record's text.
  void Add(std::string_view text);
  [[nodiscard]] ColumnFigures Figures() const;
  [[nodiscard]] const ValueOrder& Order() const { return order_; }

 private:
  struct Seen {
    std::uint64_t count;
    std::uint64_t first;
  };
  struct Hashing {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return TextHash(text); }
  };
  void AddNumber(std::string_view text);

  ValueOrder order_;
  bool strings_;
  std::uint64_t records_ = 0;
  std::uint64_t empty_ = 0;
  std::unordered_map<std::string, Seen, Hashing, std::equal_to<>> seen_;
  std::size_t seenBytes_ = 0;
  bool overflowed_ = false;
  DistinctEstimate estimate_;
  std::uint64_t numbers_ = 0;
  CellNumber min_{}, max_{};
  std::string minText_, maxText_;
  Int128 integerSum_ = 0;  // integers, and decimals in units of their scale
  ExactSum realSum_;
  bool hasRange_ = false;
  double low_ = 0, high_ = 0;
  std::uint64_t shortest_ = 0, longest_ = 0;
};

// Counts of the numbers of a column in equal bins from low to high (the figures' finite
// extremes); infinities count in the end bins, NaN and texts that are no number nowhere.
class NumberHistogram {
 public:
  NumberHistogram(const ValueOrder& order, double low, double high, std::size_t bins);
  void Add(std::string_view text);
  [[nodiscard]] const std::vector<std::uint64_t>& Bins() const { return bins_; }

 private:
  const ValueOrder& order_;
  double low_;
  double high_;
  std::vector<std::uint64_t> bins_;
};

// A number's value as a double.
[[nodiscard]] double NumberValue(const ValueOrder& order, const CellNumber& number);

}  // namespace recedit
