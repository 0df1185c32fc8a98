/*
 * Estimates how many different texts were seen without keeping them. TextHash turns a text into 64
 * mixed bits, AddHash lets them raise one register, and Estimate combines the registers into a
 * count. A repeated text has the same hash and changes nothing, and the order of adding has no
 * effect.
 */
#include "distinct_estimate.h"

#include <bit>
#include <cmath>

namespace recedit {

namespace {

constexpr int kIndexBits = 16;
constexpr std::size_t kRegisters = std::size_t{1} << kIndexBits;

}  // namespace

std::uint64_t TextHash(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325u;  // FNV-1a, then a finaliser that spreads every bit
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3u;
  }
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9u;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebu;
  h ^= h >> 31;
  return h;
}

DistinctEstimate::DistinctEstimate() : registers_(kRegisters) {}

void DistinctEstimate::AddHash(std::uint64_t h) {
  const std::size_t index = h >> (64 - kIndexBits);
  const std::uint64_t rest = h << kIndexBits;
  // The top 16 bits chose the register; the rank is the place of the first one among the other 48:
  // 0001... gives 4, and 48 zeros give 49.
  const auto rank =
      static_cast<std::uint8_t>(rest == 0 ? 64 - kIndexBits + 1 : std::countl_zero(rest) + 1);
  if (rank > registers_[index]) registers_[index] = rank;
}

std::uint64_t DistinctEstimate::Estimate() const {
  const double m = static_cast<double>(kRegisters);
  double sum = 0;
  std::size_t zeros = 0;
  for (const std::uint8_t r : registers_) {
    sum += std::ldexp(1.0, -r);
    if (r == 0) ++zeros;
  }
  const double alpha = 0.7213 / (1 + 1.079 / m);
  double estimate = alpha * m * m / sum;
  // Few values: counting the empty registers is the better estimate.
  if (estimate <= 2.5 * m && zeros != 0) estimate = m * std::log(m / static_cast<double>(zeros));
  return static_cast<std::uint64_t>(std::llround(estimate));
}

}  // namespace recedit
