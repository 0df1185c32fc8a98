#pragma once

#include <array>
#include <cstdint>

namespace recedit {

// The sum of doubles as if every addition were exact, rounded once when it is read, however
// large the intermediate sums grow (past the largest double too) or however they cancel.
// Infinities and NaN give what IEEE addition gives: NaN for NaN or for both infinities.
class ExactSum {
 public:
  void Add(double value);
  // The sum rounded to the nearest double, ties to even.
  [[nodiscard]] double Value() const;
  // The sum divided by count, from the sum rounded to 64 bits rather than 53, so that a sum past
  // the largest double still gives its mean.
  [[nodiscard]] double Mean(std::uint64_t count) const;

 private:
  // Every finite double is a whole multiple of the smallest subnormal, 2^-1074, of at most 2098
  // bits; 64 more bits take 2^64 additions and the sign. Two's complement, least significant first.
  static constexpr int kLimbs = 34;
  struct Rounded {
    bool negative = false;
    std::uint64_t mantissa = 0;  // at most the bits asked for
    int exponent = 0;            // the value is mantissa * 2^exponent
  };
  [[nodiscard]] Rounded RoundTo(int bits) const;
  [[nodiscard]] bool Special() const { return nan_ || positiveInfinity_ || negativeInfinity_; }
  [[nodiscard]] double SpecialValue() const;

  std::array<std::uint64_t, kLimbs> limbs_{};
  bool nan_ = false;
  bool positiveInfinity_ = false;
  bool negativeInfinity_ = false;
};

}  // namespace recedit
