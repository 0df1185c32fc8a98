#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "distinct_estimate.h"
#include "exact_sum.h"
#include "value_counts.h"
#include "value_order.h"

namespace recedit {

inline constexpr std::size_t kFrequentValueCount = 10;

// Sums of integer fields: 2^64 records of 2^64 still fit.
__extension__ typedef __int128 Int128;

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
  // With topEstimated, a sketch's: a count may be below the truth by up to topError, and a value
  // may be missing whose true count is at most topError.
  std::vector<FrequentValue> top;
  bool topEstimated = false;
  std::uint64_t topError = 0;
};

// Gathers a column's figures one record at a time in bounded memory, the same way for the editor
// and the command line.
class ColumnStatistics {
 public:
  // A column without a descriptor is a string column.
  explicit ColumnStatistics(const FieldDesc* field);
  // The next record's text.
  void Add(std::string_view text);
  // The next record's field, read from its bytes rather than its text (needs ReadsBytes); a
  // column's records all go through Add, or all through AddBytes.
  void AddBytes(const std::uint8_t* field);
  // AddBytes reads the field: a number of 1 to 8 bytes, whose bytes and texts go one to one.
  [[nodiscard]] bool ReadsBytes() const { return order_.ReadsBytes(); }
  [[nodiscard]] ColumnFigures Figures() const;
  [[nodiscard]] const ValueOrder& Order() const { return order_; }

 private:
  // value is the text, or the field's bytes for AddBytes (whose number is n).
  void AddNumber(const CellNumber& n, std::string_view value);
  // The text of a value that Add or AddBytes counted.
  [[nodiscard]] std::string TextOf(std::string_view value) const;

  ValueOrder order_;
  FieldDesc field_;
  bool strings_;
  bool bytes_ = false;  // the values are the fields' bytes (AddBytes)
  std::uint64_t records_ = 0;
  std::uint64_t empty_ = 0;
  ValueCounts counts_;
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
  void Add(std::string_view text) { AddNumber(order_.NumberOf(text)); }
  // A number read otherwise than from its text (ValueOrder::NumberOfBytes).
  void AddNumber(const CellNumber& n);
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
