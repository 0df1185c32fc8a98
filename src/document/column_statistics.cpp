#include "column_statistics.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "field_codec.h"
#include "float_field.h"

namespace recedit {

namespace {

std::string IntegerText(Int128 value) {
  const bool negative = value < 0;
  // The magnitude as unsigned, so that the most negative value needs no negation.
  __extension__ typedef unsigned __int128 UInt128;
  UInt128 magnitude = negative ? UInt128(0) - UInt128(value) : UInt128(value);
  std::string digits;
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits.push_back('-');
  return {digits.rbegin(), digits.rend()};
}

std::string RealText(double value) {
  char buf[kFloatTextRoom];
  return std::string(FormatFloat(std::bit_cast<std::uint64_t>(value), 8, buf));
}

Int128 SignedValue(const IntegerValue& value) {
  return value.negative ? -Int128(value.magnitude) : Int128(value.magnitude);
}

bool IsStringField(const FieldDesc* field) {
  if (!field) return true;
  const FieldCodec* type = CodecOf(*field);
  return !type || type->ZeroEndsText();
}

}  // namespace

double NumberValue(const ValueOrder& order, const CellNumber& number) {
  if (order.Float()) return number.real;
  const double magnitude = static_cast<double>(number.integer.magnitude);
  return number.integer.negative ? -magnitude : magnitude;
}

ColumnStatistics::ColumnStatistics(const FieldDesc* field)
    : order_(field), strings_(IsStringField(field)) {}

void ColumnStatistics::Add(std::string_view text) {
  const std::uint64_t record = records_++;
  if (text.empty()) {
    ++empty_;
  } else if (strings_) {
    if (shortest_ == 0 || text.size() < shortest_) shortest_ = text.size();
    longest_ = std::max<std::uint64_t>(longest_, text.size());
  }
  estimate_.Add(text);
  if (order_.Numeric()) AddNumber(text);

  if (const auto it = seen_.find(text); it != seen_.end()) {
    ++it->second.count;
  } else if (!overflowed_) {
    if (seen_.size() >= kExactDistinctLimit || seenBytes_ + text.size() > kExactDistinctBytes) {
      // From here on distinct is estimated; the values already seen go on being counted.
      overflowed_ = true;
    } else {
      seen_.emplace(std::string(text), Seen{1, record});
      seenBytes_ += text.size();
    }
  }
}

void ColumnStatistics::AddNumber(std::string_view text) {
  const CellNumber n = order_.NumberOf(text);
  if (n.rank == KeyRank::NoNumber) return;
  ++numbers_;
  if (order_.Float()) {
    realSum_.Add(n.real);
  } else {
    integerSum_ += SignedValue(n.integer);
  }
  if (n.rank != KeyRank::Number) return;
  if (minText_.empty() || n.key < min_.key) {
    min_ = n;
    minText_ = text;
  }
  if (maxText_.empty() || n.key > max_.key) {
    max_ = n;
    maxText_ = text;
  }
  const double value = NumberValue(order_, n);
  if (std::isfinite(value)) {
    if (!hasRange_ || value < low_) low_ = value;
    if (!hasRange_ || value > high_) high_ = value;
    hasRange_ = true;
  }
}

ColumnFigures ColumnStatistics::Figures() const {
  ColumnFigures f;
  f.records = records_;
  f.empty = empty_;
  f.distinctEstimated = overflowed_;
  f.distinct = overflowed_ ? estimate_.Estimate() : seen_.size();
  f.numeric = order_.Numeric();
  f.numbers = numbers_;
  if (f.numeric && numbers_ != 0) {
    f.min = minText_;
    f.max = maxText_;
    if (order_.Float()) {
      f.sum = RealText(realSum_.Value());
      f.mean = RealText(realSum_.Mean(numbers_));
    } else {
      f.sum = IntegerText(integerSum_);
      f.mean = RealText(static_cast<double>(static_cast<long double>(integerSum_) /
                                            static_cast<long double>(numbers_)));
    }
  }
  f.hasRange = hasRange_;
  f.low = low_;
  f.high = high_;
  f.lengths = strings_;
  f.shortest = shortest_;
  f.longest = longest_;

  std::vector<const std::pair<const std::string, Seen>*> entries;
  entries.reserve(seen_.size());
  for (const auto& entry : seen_) entries.push_back(&entry);
  const auto more = [](const auto* a, const auto* b) {
    return a->second.count != b->second.count ? a->second.count > b->second.count
                                              : a->second.first < b->second.first;
  };
  const std::size_t n = std::min(kFrequentValueCount, entries.size());
  std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(n),
                    entries.end(), more);
  for (std::size_t i = 0; i < n; ++i) {
    f.top.push_back({entries[i]->first, entries[i]->second.count, entries[i]->second.first});
  }
  return f;
}

NumberHistogram::NumberHistogram(const ValueOrder& order, double low, double high, std::size_t bins)
    : order_(order), low_(low), high_(high), bins_(std::max<std::size_t>(bins, 1)) {}

void NumberHistogram::Add(std::string_view text) {
  const CellNumber n = order_.NumberOf(text);
  if (n.rank != KeyRank::Number) return;
  const double value = NumberValue(order_, n);
  const std::size_t last = bins_.size() - 1;
  std::size_t bin = 0;
  if (value >= high_) {
    bin = last;
  } else if (value > low_) {
    const double at = (value - low_) / (high_ - low_) * static_cast<double>(bins_.size());
    bin = std::min(last, static_cast<std::size_t>(at));
  }
  ++bins_[bin];
}

}  // namespace recedit
