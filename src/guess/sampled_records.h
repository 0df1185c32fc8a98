#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "file_sample.h"

namespace recedit {

// Whole records cut out of a sample: runs of neighbours from places spread over the file, so
// that both the spread of values and the step from one record to the next can be seen.
class SampledRecords {
 public:
  SampledRecords(const FileSample& sample, std::uint64_t header, std::uint32_t length,
                 std::size_t maxRecords);

  [[nodiscard]] std::uint32_t Length() const { return length_; }
  [[nodiscard]] std::size_t Count() const { return index_.size(); }
  [[nodiscard]] const std::uint8_t* Record(std::size_t i) const {
    return bytes_.data() + i * length_;
  }
  // The record's number in the file, from 0.
  [[nodiscard]] std::uint64_t Index(std::size_t i) const { return index_[i]; }
  // Whether record i follows record i - 1 in the file.
  [[nodiscard]] bool FollowsPrevious(std::size_t i) const {
    return i > 0 && index_[i] == index_[i - 1] + 1;
  }

 private:
  std::uint32_t length_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint64_t> index_;
};

}  // namespace recedit
