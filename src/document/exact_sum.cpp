/*
 * Adds doubles into one wide fixed-point integer, so finite values lose no bits on the way in. Add
 * places each mantissa at the bits its exponent calls for, while infinities and NaN only set flags
 * and leave the limbs alone. Value and Mean look at the flags first and otherwise get a rounded
 * mantissa and exponent from RoundTo, which leaves the running sum unchanged.
 */
#include "exact_sum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace recedit {

namespace {

// Bit 0 of the limbs is worth 2^-1074, so a mantissa whose lowest bit is bit n has the exponent n
// - 1074.
constexpr int kUnitExponent = -1074;

}  // namespace

void ExactSum::Add(double value) {
  if (std::isnan(value)) {
    nan_ = true;
    return;
  }
  if (std::isinf(value)) {
    (value > 0 ? positiveInfinity_ : negativeInfinity_) = true;
    return;
  }
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  // Normal numbers have a leading one that is not stored; subnormals, with a biased exponent of 0,
  // have none.
  if (biased != 0) mantissa |= std::uint64_t{1} << 52;
  if (mantissa == 0) return;
  // value = mantissa * 2^(shift - 1074)
  const int shift = biased == 0 ? 0 : biased - 1;
  // For 1.0 the shift is 1022: limb 15, offset 62. Then low is 0 and high is 2^50, which is bit
  // 1074 of the whole.
  const auto limb = static_cast<std::size_t>(shift / 64);
  const int offset = shift % 64;
  const std::uint64_t low = mantissa << offset;
  // Shifting a 64-bit value by 64 is undefined, so offset 0 is handled apart.
  const std::uint64_t high = offset == 0 ? 0 : mantissa >> (64 - offset);
  const bool negative = (bits >> 63) != 0;
  // Adds (or subtracts) the two limbs, then carries (or borrows) on while there is one.
  std::uint64_t carry = 0;
  for (std::size_t i = limb; i < limbs_.size(); ++i) {
    const std::uint64_t part = i == limb ? low : i == limb + 1 ? high : 0;
    if (part == 0 && carry == 0 && i > limb + 1) break;
    const std::uint64_t was = limbs_[i];
    if (negative) {
      const std::uint64_t step = was - part;
      limbs_[i] = step - carry;
      // Either subtraction can borrow: with was 5, part 5 and a borrow of 1, step is 0 and the
      // limb becomes all ones.
      carry = (was < part || step < carry) ? 1 : 0;
    } else {
      const std::uint64_t step = was + part;
      limbs_[i] = step + carry;
      carry = (step < was || limbs_[i] < step) ? 1 : 0;
    }
  }
}

// Negates a copy if the sum is negative, keeps its highest bits and rounds by what is dropped.
// With bits 3, 22 (10110) keeps 101 and drops 10, exactly half; 101 is odd, so it becomes 110,
// which stands for 24.
ExactSum::Rounded ExactSum::RoundTo(int bits) const {
  Rounded out;
  std::array<std::uint64_t, kLimbs> magnitude = limbs_;
  out.negative = (magnitude.back() >> 63) != 0;
  if (out.negative) {
    std::uint64_t carry = 1;
    for (std::uint64_t& limb : magnitude) {
      limb = ~limb + carry;
      carry = carry != 0 && limb == 0 ? 1 : 0;
    }
  }
  int top = -1;  // the highest bit set
  for (int i = kLimbs - 1; i >= 0 && top < 0; --i) {
    if (magnitude[static_cast<std::size_t>(i)] != 0) {
      top = i * 64 + 63 - std::countl_zero(magnitude[static_cast<std::size_t>(i)]);
    }
  }
  // A sum of zero returns the defaults: mantissa 0, not negative.
  if (top < 0) return out;
  const auto bit = [&](int at) {
    return (magnitude[static_cast<std::size_t>(at / 64)] >> (at % 64)) & 1;
  };
  const int dropped = std::max(top + 1 - bits, 0);
  for (int at = top; at >= dropped; --at) out.mantissa = (out.mantissa << 1) | bit(at);
  if (dropped > 0 && bit(dropped - 1) != 0) {
    // Exactly half way only when no bit below the half is set: then to even.
    bool below = false;
    const int half = dropped - 1;
    for (int i = 0; i < half / 64 && !below; ++i)
      below = magnitude[static_cast<std::size_t>(i)] != 0;
    const std::uint64_t mask = (std::uint64_t{1} << (half % 64)) - 1;
    below = below || (magnitude[static_cast<std::size_t>(half / 64)] & mask) != 0;
    if (below || (out.mantissa & 1) != 0) {
      ++out.mantissa;
      // All ones rounded up: one bit more, the same value.
      if (out.mantissa == 0 || std::bit_width(out.mantissa) > static_cast<unsigned>(bits)) {
        // With 64 bits the increment wraps to 0; with fewer it grows by one bit. Both end as a one
        // followed by zeros, with the exponent raised by one.
        out.mantissa = out.mantissa == 0 ? std::uint64_t{1} << 63 : out.mantissa >> 1;
        return {out.negative, out.mantissa, dropped + 1 + kUnitExponent};
      }
    }
  }
  out.exponent = dropped + kUnitExponent;
  return out;
}

// Needs Special() to hold: with NaN and positive infinity ruled out, the last branch takes
// negative infinity as given.
double ExactSum::SpecialValue() const {
  if (nan_ || (positiveInfinity_ && negativeInfinity_)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return positiveInfinity_ ? std::numeric_limits<double>::infinity()
                           : -std::numeric_limits<double>::infinity();
}

double ExactSum::Value() const {
  if (Special()) return SpecialValue();
  const Rounded r = RoundTo(53);
  // ldexp gives infinity past the largest double, as rounding there must.
  const double magnitude = std::ldexp(static_cast<double>(r.mantissa), r.exponent);
  return r.negative ? -magnitude : magnitude;
}

double ExactSum::Mean(std::uint64_t count) const {
  if (Special()) return SpecialValue();
  const Rounded r = RoundTo(64);
  const long double magnitude = std::ldexp(static_cast<long double>(r.mantissa), r.exponent);
  const long double mean = magnitude / static_cast<long double>(count);
  return static_cast<double>(r.negative ? -mean : mean);
}

}  // namespace recedit
