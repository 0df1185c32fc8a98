#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace recedit {

// A 64-bit hash of text whose bits are all well mixed.
[[nodiscard]] std::uint64_t TextHash(std::string_view text);

// An estimate of the number of distinct texts seen, in fixed memory (HyperLogLog with 2^16
// registers: a standard error of about 0.4 %).
class DistinctEstimate {
 public:
  DistinctEstimate();
  void Add(std::string_view text) { AddHash(TextHash(text)); }
  // A text whose TextHash is hash.
  void AddHash(std::uint64_t hash);
  [[nodiscard]] std::uint64_t Estimate() const;

 private:
  std::vector<std::uint8_t> registers_;
};

}  // namespace recedit
