/*
 * Turns statistics over sampled records into guesses about the field that starts at a given
 * offset. FactsOfColumns runs first and boils each byte column down to whether it is constant, a
 * value and its entropy; the rules for text, packed decimal, floats and integers then read both
 * those facts and the raw records. Each rule returns a field with a name, a type and a reason, or
 * nothing, so that the caller can try the next one. Integers take the most work: a block is read
 * in both byte orders, the better reading is chosen, and it is then described as a time, a counter
 * or a plain range. The rules keep no state between calls.
 */
#include "field_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>

#include "formatted_codec.h"

namespace recedit {
namespace {

// Shares of the sampled records a rule must hold for.
constexpr double kAll = 0.99;
// The looser share, for times and counters, where a tenth of the values may be strays.
constexpr double kMost = 0.9;
// Unix times from 2000 to the end of 32-bit time.
constexpr std::int64_t kFirstTime = 946684800;
// Also the starting point when IntegerField looks for the earliest time.
constexpr std::int64_t kLastTime = 2147483647;
// Integers whose bytes all look this random (bits of collision entropy) carry no number.
constexpr double kRandomBits = 6.5;
// In an integer a more significant byte varies no more than a less significant one, give or take.
constexpr double kSignificanceSlack = 0.75;

// Plain ASCII only, space to tilde: a zero byte, a control character or a byte from 0x7F up ends a
// text.
bool Printable(std::uint8_t b) { return b >= 0x20 && b < 0x7F; }

std::string Named(const char* kind, std::size_t offset) {
  return std::string(kind) + "_" + std::to_string(offset);
}

// k counts bytes from the least significant one, so only the index into p depends on the byte
// order. The bytes 01 02 give 513 in little-endian and 258 in big-endian. The size may be at most
// 8.
std::uint64_t Unsigned(const std::uint8_t* p, std::size_t size, bool bigEndian) {
  std::uint64_t v = 0;
  for (std::size_t k = 0; k < size; ++k) {
    v |= std::uint64_t{p[bigEndian ? size - 1 - k : k]} << (8 * k);
  }
  return v;
}

// Flipping the sign bit and then subtracting it copies it into the higher bits: for one byte, 0xFF
// becomes 0x7F, and less 0x80 that is -1, while 0x05 becomes 0x85 and comes back as 5. The bits of
// v above size bytes must be zero.
std::int64_t SignExtended(std::uint64_t v, std::size_t size) {
  if (size == 8) return static_cast<std::int64_t>(v);
  const std::uint64_t sign = std::uint64_t{1} << (8 * size - 1);
  return static_cast<std::int64_t>((v ^ sign) - sign);
}

// Bytes needed to hold v, unsigned or as two's complement.
std::size_t BytesOfUnsigned(std::uint64_t v) { return v == 0 ? 1 : (std::bit_width(v) + 7) / 8; }
// Complementing a negative value leaves the bits that differ from its sign, and the division
// without rounding up keeps room for the sign bit: 127 has 7 such bits and needs 1 byte, 128 has 8
// and needs 2, -128 becomes 127 and needs 1.
std::size_t BytesOfSigned(std::int64_t v) {
  const std::uint64_t magnitude = static_cast<std::uint64_t>(v < 0 ? ~v : v);
  return std::bit_width(magnitude) / 8 + 1;
}

// The year in UTC; floor picks the day that contains the time, for times before 1970 too.
int YearOf(std::int64_t unixTime) {
  using namespace std::chrono;
  const year_month_day day{floor<days>(sys_seconds{seconds{unixTime}})};
  return static_cast<int>(day.year());
}

// One way of reading a block of bytes as an integer.
struct IntegerReading {
  std::size_t size = 0;
  bool bigEndian = false;
  bool isSigned = false;
  bool valid = false;
  std::size_t used = 0;              // bytes the values need
  double roughness = 0;              // mean step between neighbouring records
  std::vector<std::int64_t> values;  // signed readings when isSigned, else the unsigned bits
};

// The mean step between the values of neighbouring records.
double Roughness(const SampledRecords& records, const std::vector<std::uint64_t>& bits,
                 std::size_t size, bool isSigned) {
  // Steps are taken between doubles, so the difference of two 8-byte values cannot overflow, at
  // the price of exactness that a mean does not need.
  const auto value = [&](std::size_t i) {
    return isSigned ? static_cast<double>(SignExtended(bits[i], size))
                    : static_cast<double>(bits[i]);
  };
  double steps = 0;
  std::size_t neighbours = 0;
  for (std::size_t i = 1; i < bits.size(); ++i) {
    // A pair that is not adjacent adds neither a step nor a count, so the gaps between sampled
    // stretches do not pass for roughness.
    if (!records.FollowsPrevious(i)) continue;
    steps += std::abs(value(i) - value(i - 1));
    ++neighbours;
  }
  // With no neighbours every reading gets 0. The comparisons against half the other roughness are
  // then false, so smoothness alone can make nothing signed or big-endian.
  return neighbours == 0 ? 0 : steps / static_cast<double>(neighbours);
}

// Reads the block at offset in every record and judges whether it behaves like one integer. The
// values and the roughness are filled in even when the reading is not valid, so callers must check
// valid before they use it as a number.
IntegerReading ReadInteger(const SampledRecords& records, const std::vector<ColumnFacts>& columns,
                           std::size_t offset, std::size_t size, bool bigEndian) {
  IntegerReading r;
  r.size = size;
  r.bigEndian = bigEndian;
  std::size_t usedUnsigned = 0;
  std::size_t usedSigned = 0;
  bool negative = false;
  std::vector<std::uint64_t> bits(records.Count());
  for (std::size_t i = 0; i < records.Count(); ++i) {
    bits[i] = Unsigned(records.Record(i) + offset, size, bigEndian);
    const std::int64_t s = SignExtended(bits[i], size);
    negative = negative || s < 0;
    usedUnsigned = std::max(usedUnsigned, BytesOfUnsigned(bits[i]));
    // Both widths are gathered because the sign is settled only after all records are seen. For -1
    // and 1 in four bytes the unsigned reading needs 4 bytes and the signed one 1. When the widths
    // tie, the steps decide: in two bytes, going from -1 to 1 is a step of 2 signed but 65534
    // unsigned.
    usedSigned = std::max(usedSigned, BytesOfSigned(s));
  }
  // Signed when negatives make the values shorter, or smoother (samples of a wave).
  r.isSigned = negative &&
               (usedSigned < usedUnsigned ||
                Roughness(records, bits, size, true) < Roughness(records, bits, size, false) / 2);
  r.used = r.isSigned ? usedSigned : usedUnsigned;
  // Maps significance to a column: for 4 big-endian bytes at offset 8, k = 0 is column 11 and k =
  // 3 is column 8.
  const auto columnOf = [&](std::size_t k) { return offset + (bigEndian ? size - 1 - k : k); };
  // The bytes that vary are the least significant ones, each no more random than the one below.
  std::size_t varying = 0;
  while (varying < r.used && !columns[columnOf(varying)].constant) ++varying;
  // A block whose least significant byte never changes is rejected, which also turns down blocks
  // that are constant throughout.
  bool prefix = varying > 0;
  // Bytes from used upwards are not tested. In an unsigned reading they are zero, but in a signed
  // one they repeat the sign and so vary with it: -1 and 1 in four bytes have used = 1, and only
  // the lowest column counts.
  for (std::size_t k = varying; k < r.used; ++k) prefix = prefix && columns[columnOf(k)].constant;
  for (std::size_t k = 1; k < varying; ++k) {
    prefix =
        prefix && columns[columnOf(k)].bits <= columns[columnOf(k - 1)].bits + kSignificanceSlack;
  }
  r.valid = prefix;
  r.values.resize(bits.size());
  for (std::size_t i = 0; i < bits.size(); ++i) {
    r.values[i] = r.isSigned ? SignExtended(bits[i], size) : static_cast<std::int64_t>(bits[i]);
  }
  r.roughness = Roughness(records, bits, size, r.isSigned);
  return r;
}

// Zeros are set aside, as a time field may be empty in some records, but they must stay under
// half. With 100 records of which 30 are zero, 63 of the other 70 must lie in the range.
bool AreTimes(const IntegerReading& r) {
  if (r.size < 4 || r.values.empty()) return false;
  std::size_t inRange = 0;
  std::size_t zero = 0;
  for (const std::int64_t v : r.values) {
    zero += v == 0;
    inRange += v >= kFirstTime && v <= kLastTime;
  }
  return inRange >= kMost * static_cast<double>(r.values.size() - zero) &&
         zero * 2 < r.values.size();
}

// "counts up by 1" when neighbouring records step by the same amount.
std::optional<std::int64_t> CountingStep(const SampledRecords& records, const IntegerReading& r) {
  std::map<std::int64_t, std::size_t> steps;
  std::size_t neighbours = 0;
  for (std::size_t i = 1; i < r.values.size(); ++i) {
    if (!records.FollowsPrevious(i)) continue;
    ++steps[r.values[i] - r.values[i - 1]];
    ++neighbours;
  }
  // Fewer than 8 pairs prove no pattern. This test also keeps the map from being empty when its
  // largest entry is read below.
  if (neighbours < 8) return std::nullopt;
  const auto common = std::max_element(
      steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  // A common step of 0 means a value that mostly repeats, not a counter. Otherwise 90 of 100 pairs
  // must share the step.
  if (common->first == 0 || common->second < kMost * static_cast<double>(neighbours)) {
    return std::nullopt;
  }
  return common->first;
}

FieldType IntegerType(const IntegerReading& r) {
  if (r.bigEndian) return r.isSigned ? FieldType::SignedBE : FieldType::UnsignedBE;
  return r.isSigned ? FieldType::Signed : FieldType::Unsigned;
}

// The better of the two byte orders: the one holding times, else the smoother one.
const IntegerReading* BetterOrder(const IntegerReading& little, const IntegerReading& big) {
  // An invalid order never wins. At size 1 both orders read the same byte, so little-endian is
  // returned and no field of one byte is called big-endian.
  if (!little.valid) return big.valid ? &big : nullptr;
  if (!big.valid || little.size == 1) return &little;
  if (AreTimes(little) != AreTimes(big)) return AreTimes(little) ? &little : &big;
  // Big-endian must be less than half as rough, so close calls and ties go to little-endian:
  // against a roughness of 100 it needs less than 50.
  return big.roughness < little.roughness / 2 ? &big : &little;
}

// One calmer column is enough to save the block. The entropy of n records cannot exceed log2(n),
// so a sample of 90 records or fewer never reaches 6.5 bits and is never called random.
bool AllRandom(const std::vector<ColumnFacts>& columns, std::size_t offset, std::size_t size) {
  for (std::size_t k = 0; k < size; ++k) {
    if (columns[offset + k].bits < kRandomBits) return false;
  }
  return true;
}

// Expects a valid reading. That implies a column that varies and so at least one record, without
// which low and high would point at nothing. Times are tested before counters, since timestamps
// taken at a steady pace would count up too.
GuessedField IntegerField(const SampledRecords& records, const IntegerReading& r,
                          std::size_t offset) {
  GuessedField g{offset, FieldDesc{static_cast<std::uint16_t>(r.size), IntegerType(r)},
                 GuessedKind::Integer, ""};
  const auto [low, high] = std::minmax_element(r.values.begin(), r.values.end());
  if (AreTimes(r)) {
    g.kind = GuessedKind::Time;
    g.field.name = Named("time", offset);
    constexpr std::string_view kTimeFormat[] = {"time"};
    SetDisplayFormat(g.field, kTimeFormat);
    std::int64_t first = kLastTime;
    for (const std::int64_t v : r.values) {
      // Zeros are skipped here as in AreTimes; otherwise a single empty time would make the range
      // start in 1970.
      if (v != 0) first = std::min(first, v);
    }
    g.why =
        "Unix times " + std::to_string(YearOf(first)) + "\u2013" + std::to_string(YearOf(*high));
  } else if (const auto step = CountingStep(records, r)) {
    g.field.name = Named("id", offset);
    g.why = std::string("counts ") + (*step > 0 ? "up" : "down") + " by " +
            std::to_string(std::abs(*step));
  } else {
    g.field.name = Named("int", offset);
    g.why = std::to_string(*low) + " to " + std::to_string(*high);
  }
  if (r.bigEndian) g.why += ", big-endian";
  return g;
}

// Zero passes; NaN, infinities and extreme magnitudes do not. The lower bound is what keeps small
// integers out: the 4-byte integer 1 read as a float is about 1.4e-45.
template <typename Float>
bool SaneFloat(Float x) {
  const double a = std::fabs(static_cast<double>(x));
  return std::isfinite(a) && (a == 0 || (a >= 1e-9 && a <= 1e12));
}

template <typename Float>
Float FloatOf(const std::uint8_t* p, bool bigEndian) {
  using Bits = std::conditional_t<sizeof(Float) == 8, std::uint64_t, std::uint32_t>;
  // The bits are assembled as an integer first, so the byte order is settled before they are
  // reinterpreted and p needs no alignment.
  const auto bits = static_cast<Bits>(Unsigned(p, sizeof(Float), bigEndian));
  return std::bit_cast<Float>(bits);
}

// Floats of this size and byte order at offset: their range, when all are sane and not alike.
template <typename Float>
std::optional<std::pair<double, double>> SaneFloats(const SampledRecords& records,
                                                    std::size_t offset, bool bigEndian) {
  std::size_t sane = 0;
  double low = INFINITY;
  double high = -INFINITY;
  for (std::size_t i = 0; i < records.Count(); ++i) {
    const Float x = FloatOf<Float>(records.Record(i) + offset, bigEndian);
    if (!SaneFloat(x)) continue;
    ++sane;
    low = std::min(low, static_cast<double>(x));
    high = std::max(high, static_cast<double>(x));
  }
  // Up to 1 record in 100 may hold a value that is not sane, and such values do not enter the
  // range. Equal bounds are refused so that columns of nothing but zeros, which read as 0.0, are
  // not claimed as floats.
  if (records.Count() == 0 || sane < kAll * static_cast<double>(records.Count()) || low == high) {
    return std::nullopt;
  }
  return std::pair{low, high};
}

std::string Number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

}  // namespace

std::vector<ColumnFacts> FactsOfColumns(const SampledRecords& records) {
  std::vector<ColumnFacts> facts(records.Length());
  for (std::size_t k = 0; k < facts.size(); ++k) {
    std::array<std::uint32_t, 256> counts{};
    for (std::size_t i = 0; i < records.Count(); ++i) ++counts[records.Record(i)[k]];
    const double n = static_cast<double>(records.Count());
    double same = 0;
    // The chance that two bytes drawn from the column are equal. Two values of equal share give
    // 0.25 + 0.25 = 0.5, which is 1 bit; all 256 values of equal share give 8 bits.
    for (const std::uint32_t c : counts) same += (c / n) * (c / n);
    const auto most = std::max_element(counts.begin(), counts.end());
    // With no records the largest count is 0 and equals Count(), so every column is constant and
    // no integer reading can be valid.
    facts[k].constant = *most == records.Count();
    // The most frequent byte, set for varying columns too, so readers must test constant before
    // they rely on it.
    facts[k].value = static_cast<std::uint8_t>(most - counts.begin());
    facts[k].bits = n == 0 ? 0 : -std::log2(same);
  }
  return facts;
}

// Measures the printable run at offset in every record, then tries zero-terminated text before
// space-padded text. Empty texts are allowed, but half the records must start with a printable
// byte and the runs must average 1.5 characters, so that a number with a few printable bytes is
// not taken for text.
std::optional<GuessedField> TextAt(const SampledRecords& records,
                                   const std::vector<ColumnFacts>& columns, std::size_t offset) {
  const std::size_t room = records.Length() - offset;
  std::size_t startsPrintable = 0;
  std::size_t longest = 0;
  std::size_t total = 0;
  std::size_t zeroEnded = 0;
  for (std::size_t i = 0; i < records.Count(); ++i) {
    const std::uint8_t* p = records.Record(i) + offset;
    std::size_t n = 0;
    while (n < room && Printable(p[n])) ++n;
    startsPrintable += n > 0;
    longest = std::max(longest, n);
    total += n;
    // A record that starts with a zero byte counts as ended: it holds an empty text.
    zeroEnded += n < room && p[n] == 0;
  }
  const double count = static_cast<double>(records.Count());
  if (count == 0 || startsPrintable < 0.5 * count || static_cast<double>(total) < 1.5 * count ||
      longest < 2) {
    return std::nullopt;
  }
  if (zeroEnded >= kAll * count) {
    // The zeros after the longest text are the field's too, up to the next field's first byte.
    std::size_t end = offset + longest + 1;
    while (end < records.Length() && columns[end].constant && columns[end].value == 0) ++end;
    // Unless they lead a big-endian number that starts at an aligned offset.
    const std::size_t aligned = end / 4 * 4;
    // Example: texts of at most 5 characters at offset 0, then a big-endian number at 8 whose two
    // top bytes are zero. The zeros carry end to 10, which is cut back to 8 if IntegerAt finds a
    // big-endian number there. The second condition leaves the zero after the longest text with
    // the text.
    if (end % 4 != 0 && aligned > offset + longest) {
      const auto number = IntegerAt(records, columns, aligned);
      if (number && (number->field.type == FieldType::UnsignedBE ||
                     number->field.type == FieldType::SignedBE)) {
        end = aligned;
      }
    }
    return GuessedField{offset,
                        FieldDesc{static_cast<std::uint16_t>(end - offset), FieldType::Asciiz,
                                  Named("text", offset)},
                        GuessedKind::Text, "text, zero-terminated"};
  }
  // Space-padded: every record's text fills the columns where all records hold text.
  std::size_t width = 0;
  while (width < room) {
    std::size_t printable = 0;
    for (std::size_t i = 0; i < records.Count(); ++i) {
      printable += Printable(records.Record(i)[offset + width]);
    }
    if (printable < kAll * count) break;
    ++width;
  }
  // At least one record must end in a space at the full width; without any padding the printable
  // columns are left to the later rules.
  std::size_t padded = 0;
  for (std::size_t i = 0; i < records.Count() && width >= 2; ++i) {
    padded += records.Record(i)[offset + width - 1] == ' ';
  }
  if (width < 2 || padded == 0) return std::nullopt;
  return GuessedField{
      offset,
      FieldDesc{static_cast<std::uint16_t>(width), FieldType::SpacedText, Named("text", offset)},
      GuessedKind::Text, "text, space-padded"};
}

// Grows the field a byte at a time. A byte of two digits lets it go on, a digit followed by a sign
// ends it, anything else refuses it. The bytes 12 34 5C pass as digits, digits, sign and make a
// field of 3 bytes.
std::optional<GuessedField> PackedAt(const SampledRecords& records,
                                     const std::vector<ColumnFacts>& columns, std::size_t offset) {
  constexpr std::size_t kLongestPacked = 16;
  const double count = static_cast<double>(records.Count());
  const std::size_t room = std::min(kLongestPacked, records.Length() - offset);
  if (count == 0) return std::nullopt;
  for (std::size_t size = 1; size <= room; ++size) {
    const std::size_t last = offset + size - 1;
    std::size_t digits = 0;
    std::size_t signs = 0;
    bool negative = false;
    for (std::size_t i = 0; i < records.Count(); ++i) {
      const std::uint8_t b = records.Record(i)[last];
      const bool highDigit = (b >> 4) <= 9;
      digits += highDigit && (b & 0xF) <= 9;
      const unsigned sign = b & 0xF;
      signs += highDigit && (sign == 0xC || sign == 0xD || sign == 0xF);
      negative = negative || sign == 0xD;
    }
    if (signs >= kAll * count) {
      bool varies = false;
      for (std::size_t k = offset; k <= last; ++k) varies = varies || !columns[k].constant;
      // A lone sign byte is too weak a sign of packed decimal, and a block that never changes is
      // left to be reported as constant.
      if (size < 2 || !varies) return std::nullopt;
      const bool isSigned =
          negative || columns[last].constant == false || (columns[last].value & 0xF) != 0xF;
      return GuessedField{offset,
                          FieldDesc{static_cast<std::uint16_t>(size), PackedType(0, isSigned),
                                    Named("decimal", offset)},
                          GuessedKind::Decimal, "packed decimal digits with a sign"};
    }
    if (digits < kAll * count) return std::nullopt;
  }
  return std::nullopt;
}

// Tries 8 bytes in both orders before 4, since half of a double could pass for a float. Doubles
// are accepted at multiples of 4, not only of 8.
std::optional<GuessedField> FloatAt(const SampledRecords& records,
                                    const std::vector<ColumnFacts>& columns, std::size_t offset) {
  if (offset % 4 != 0) return std::nullopt;
  for (const bool bigEndian : {false, true}) {
    if (offset + 8 > records.Length()) break;
    const auto range = SaneFloats<double>(records, offset, bigEndian);
    if (!range) continue;
    // A small integer beside a float of 4 bytes makes a sane double too.
    const std::size_t lowHalf = bigEndian ? offset + 4 : offset;
    // The high half holds the sign and exponent of the double, so a real float there makes the
    // whole look sane whatever the low half holds. In little-endian, the integer 5 followed by the
    // float 1.0 reads as a double of about 0.0078.
    const std::size_t highHalf = bigEndian ? offset : offset + 4;
    const IntegerReading small = ReadInteger(records, columns, lowHalf, 4, bigEndian);
    if (small.valid && small.used <= 3 && SaneFloats<float>(records, highHalf, bigEndian)) {
      // Gives up this order only. Read as a 4-byte float, a varying integer this small is mostly
      // not sane, so the offset can still fall to IntegerAt.
      continue;
    }
    return GuessedField{
        offset,
        FieldDesc{8, bigEndian ? FieldType::FloatBE : FieldType::Float, Named("float", offset)},
        GuessedKind::Float,
        "floats " + Number(range->first) + " to " + Number(range->second) +
            (bigEndian ? ", big-endian" : "")};
  }
  for (const bool bigEndian : {false, true}) {
    if (offset + 4 > records.Length()) break;
    if (const auto range = SaneFloats<float>(records, offset, bigEndian)) {
      return GuessedField{
          offset,
          FieldDesc{4, bigEndian ? FieldType::FloatBE : FieldType::Float, Named("float", offset)},
          GuessedKind::Float,
          "floats " + Number(range->first) + " to " + Number(range->second) +
              (bigEndian ? ", big-endian" : "")};
    }
  }
  return std::nullopt;
}

// Tries the widest size first and takes only sizes that divide the offset, so each integer found
// is naturally aligned.
std::optional<GuessedField> IntegerAt(const SampledRecords& records,
                                      const std::vector<ColumnFacts>& columns, std::size_t offset) {
  for (const std::size_t size : {8, 4, 2, 1}) {
    if (offset % size != 0 || offset + size > records.Length()) continue;
    const IntegerReading little = ReadInteger(records, columns, offset, size, false);
    const IntegerReading big = ReadInteger(records, columns, offset, size, true);
    const IntegerReading* r = BetterOrder(little, big);
    if (!r) continue;
    // Negative numbers in the lower half with zeros above: the zeros are no sign extension, so
    // they belong to something else.
    if (size > 1 && !r->isSigned && !r->bigEndian &&
        ReadInteger(records, columns, offset, size / 2, false).isSigned) {
      // Example: FF FF 00 00 and 01 00 00 00 read as 65535 and 1 in four bytes, but their lower
      // halves are -1 and 1, so the field shrinks to two bytes.
      continue;
    }
    // Eight bytes only when four cannot hold the values: a small number before padding is more
    // common than a wide one.
    if (size == 8 && r->used <= 4 && !AreTimes(*r)) continue;
    // Times are exempt, as their low bytes can look random. The kind Bytes lets GuessFields join
    // this block with neighbours of the same kind.
    if (AllRandom(columns, offset, size) && !AreTimes(*r)) {
      return GuessedField{offset,
                          FieldDesc{static_cast<std::uint16_t>(size), FieldType::Hex,
                                    "_unknown@" + std::to_string(offset)},
                          GuessedKind::Bytes, "no pattern"};
    }
    return IntegerField(records, *r, offset);
  }
  // Reached only when the column at offset is constant, since a varying byte always makes a valid
  // reading of size 1.
  return std::nullopt;
}

}  // namespace recedit
