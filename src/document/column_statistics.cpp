/*
 * Gathers the figures of one column in a single pass over its records: frequent and distinct
 * values, text lengths and, for numbers, sum, mean and extremes. Values come in as text through
 * Add or as stored bytes through AddBytes; both feed the same counters and hand numbers on to
 * AddNumber. Figures turns the running totals into display text without changing them. The
 * histogram takes its range when constructed, so the bounds must be known before its first value.
 */
#include "column_statistics.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "field_codec.h"
#include "float_field.h"
#include "formatted_codec.h"

namespace recedit {

namespace {

std::string IntegerText(Int128 value) {
  const bool negative = value < 0;
  // The magnitude as unsigned, so that the most negative value needs no negation.
  __extension__ typedef unsigned __int128 UInt128;
  UInt128 magnitude = negative ? UInt128(0) - UInt128(value) : UInt128(value);
  std::string digits;
  // The loop runs once even for 0, which gives "0". Digits come out lowest first, with the sign
  // last, and the return reverses them.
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
  // Widened before negating, so a magnitude up to the top of 64 bits keeps its value.
  return value.negative ? -Int128(value.magnitude) : Int128(value.magnitude);
}

// What a decimal's units are divided by to give its value.
long double ScaleFactor(const ValueOrder& order) {
  return std::pow(10.0L, static_cast<long double>(order.Scale()));
}

// A decimal sum at its field's scale, exactly, however many digits it has.
std::string DecimalSumText(Int128 units, int scale) {
  std::string text = IntegerText(units);
  const std::size_t sign = units < 0 ? 1 : 0;
  if (scale > 0) {
    const auto s = static_cast<std::size_t>(scale);
    const std::size_t digits = text.size() - sign;
    // Pads so that one digit stands before the point: 5 units at scale 2 become "005", then
    // "0.05"; -5 becomes "-0.05", as the zeros go in after the sign.
    if (digits <= s) text.insert(sign, s - digits + 1, '0');
    text.insert(text.size() - s, 1, '.');
  } else if (scale < 0 && units != 0) {
    // 3 units at scale -2 read "300"; a zero sum stays "0" rather than "000".
    text.append(static_cast<std::size_t>(-scale), '0');
  }
  return text;
}

// Decides whether text lengths are gathered; a column with no field or no codec counts as text.
bool IsStringField(const FieldDesc* field) {
  if (!field) return true;
  const FieldCodec* type = CodecOf(*field);
  return !type || type->ZeroEndsText();
}

}  // namespace

double NumberValue(const ValueOrder& order, const CellNumber& number) {
  if (order.Float()) return number.real;
  if (order.Decimal()) {
    // Divides in long double and rounds to double once at the end: 12345 units at scale 2 give
    // 123.45.
    return static_cast<double>(static_cast<long double>(number.units) / ScaleFactor(order));
  }
  const double magnitude = static_cast<double>(number.integer.magnitude);
  return number.integer.negative ? -magnitude : magnitude;
}

ColumnStatistics::ColumnStatistics(const FieldDesc* field)
    : order_(field), field_(field ? *field : FieldDesc{}), strings_(IsStringField(field)) {}

void ColumnStatistics::Add(std::string_view text) {
  const std::uint64_t record = records_++;
  if (text.empty()) {
    ++empty_;
  } else if (strings_) {
    // 0 means no length seen yet, which works because empty texts never get here.
    if (shortest_ == 0 || text.size() < shortest_) shortest_ = text.size();
    longest_ = std::max<std::uint64_t>(longest_, text.size());
  }
  // One hash serves both the distinct estimate and the value counts.
  const std::uint64_t hash = TextHash(text);
  estimate_.AddHash(hash);
  if (order_.Numeric()) AddNumber(order_.NumberOf(text), text);
  counts_.Add(text, hash, record);
}

void ColumnStatistics::AddBytes(const std::uint8_t* field) {
  // From here on TextOf decodes all kept values as field bytes, so one object must be fed through
  // Add or through AddBytes, not both.
  bytes_ = true;
  const std::uint64_t record = records_++;
  const std::string_view value(reinterpret_cast<const char*>(field), field_.length);
  const std::uint64_t hash = TextHash(value);
  estimate_.AddHash(hash);
  AddNumber(order_.NumberOfBytes(field), value);
  counts_.Add(value, hash, record);
}

std::string ColumnStatistics::TextOf(std::string_view value) const {
  if (!bytes_) return std::string(value);
  // Decode may write its text into scratch, so the result is copied into a string before scratch
  // goes.
  std::vector<char> scratch(CodecOrString(field_).TextRoom(field_.length));
  return std::string(CodecOrString(field_).Decode(
      reinterpret_cast<const std::uint8_t*>(value.data()), field_.length, scratch.data()));
}

void ColumnStatistics::AddNumber(const CellNumber& n, std::string_view value) {
  if (n.rank == KeyRank::NoNumber) return;
  ++numbers_;
  if (order_.Float()) {
    realSum_.Add(n.real);
  } else if (order_.Decimal()) {
    integerSum_ += n.units;
  } else {
    integerSum_ += SignedValue(n.integer);
  }
  // Values of other ranks that are not NoNumber have entered the count and the sum above, but do
  // not compete for least and greatest.
  if (n.rank != KeyRank::Number) return;
  // An empty minText_ stands for no minimum yet. The strict comparison keeps the first of several
  // equal values, in the form it was stored.
  if (minText_.empty() || n.key < min_.key) {
    min_ = n;
    minText_ = value;
  }
  if (maxText_.empty() || n.key > max_.key) {
    max_ = n;
    maxText_ = value;
  }
  const double number = NumberValue(order_, n);
  // Infinities and NaN may not widen the range, since bin positions cannot be computed from such
  // bounds.
  if (std::isfinite(number)) {
    if (!hasRange_ || number < low_) low_ = number;
    if (!hasRange_ || number > high_) high_ = number;
    hasRange_ = true;
  }
}

ColumnFigures ColumnStatistics::Figures() const {
  ColumnFigures f;
  f.records = records_;
  f.empty = empty_;
  f.distinctEstimated = counts_.Estimated();
  // The exact count holds only while counts_ has not gone over to estimating; after that the
  // hash-based estimate replaces it.
  f.distinct = counts_.Estimated() ? estimate_.Estimate() : counts_.Distinct();
  f.numeric = order_.Numeric();
  f.numbers = numbers_;
  // Without a number the texts stay empty, and the means below never divide by zero.
  if (f.numeric && numbers_ != 0) {
    f.min = TextOf(minText_);
    f.max = TextOf(maxText_);
    if (order_.Float()) {
      f.sum = RealText(realSum_.Value());
      f.mean = RealText(realSum_.Mean(numbers_));
    } else if (order_.Decimal()) {
      f.sum = DecimalSumText(integerSum_, order_.Scale());
      f.mean =
          RealText(static_cast<double>(static_cast<long double>(integerSum_) /
                                       static_cast<long double>(numbers_) / ScaleFactor(order_)));
    } else if (const DisplayKind kind =
                   field_.format ? field_.format->Format().kind : DisplayKind::Dec;
               kind == DisplayKind::Scale) {
      // Fixed point: the figures in the column's digits after the point.
      const int scale = field_.format->Format().scale;
      f.sum = DecimalSumText(integerSum_, scale);
      f.mean = RealText(static_cast<double>(static_cast<long double>(integerSum_) /
                                            static_cast<long double>(numbers_) /
                                            std::pow(10.0L, scale)));
    } else {
      f.sum = IntegerText(integerSum_);
      const long double mean =
          static_cast<long double>(integerSum_) / static_cast<long double>(numbers_);
      f.mean = RealText(static_cast<double>(mean));
      // A mean of times is a time; a sum of them is only a number.
      if (kind == DisplayKind::Time || kind == DisplayKind::TimeMs ||
          kind == DisplayKind::FileTime) {
        // Rounds down, also below zero: a mean of -1.5 becomes -2, passed on as a negative sign
        // with magnitude 2.
        const auto whole = static_cast<Int128>(std::floor(mean));
        const IntegerValue value{whole < 0, static_cast<std::uint64_t>(whole < 0 ? -whole : whole)};
        std::vector<char> scratch(DisplayRoom(field_.format->Format()));
        f.mean = ShowInteger(field_.format->Format(), {8, true}, value, scratch.data());
      }
    }
  }
  f.hasRange = hasRange_;
  f.low = low_;
  f.high = high_;
  f.lengths = strings_;
  f.shortest = shortest_;
  f.longest = longest_;

  f.top = counts_.Top(kFrequentValueCount);
  // The counters hold values as they were added, so stored bytes become readable text only here,
  // for the few values shown.
  for (FrequentValue& value : f.top) value.text = TextOf(value.text);
  f.topEstimated = counts_.Estimated();
  f.topError = counts_.Undercount();
  return f;
}

// At least one bin is made, so that the last index in AddNumber cannot wrap below zero.
NumberHistogram::NumberHistogram(const ValueOrder& order, double low, double high, std::size_t bins)
    : order_(order), low_(low), high_(high), bins_(std::max<std::size_t>(bins, 1)) {}

void NumberHistogram::AddNumber(const CellNumber& n) {
  if (n.rank != KeyRank::Number) return;
  const double value = NumberValue(order_, n);
  const std::size_t last = bins_.size() - 1;
  std::size_t bin = 0;
  // Values at or beyond the bounds go to the end bins. This also covers low equal to high, so the
  // division below never sees a zero width.
  if (value >= high_) {
    bin = last;
  } else if (value > low_) {
    // With range 0 to 10 and 5 bins, value 4 gives 0.4 * 5 = 2, so bin 2. The min catches a value
    // just under high whose position rounds up to the bin count.
    const double at = (value - low_) / (high_ - low_) * static_cast<double>(bins_.size());
    bin = std::min(last, static_cast<std::size_t>(at));
  }
  ++bins_[bin];
}

}  // namespace recedit
