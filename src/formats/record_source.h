#pragma once

#include <cstdint>
#include <span>

namespace recedit {

// Records move between files and memory in blocks of about this size (or one record, when a
// record is larger): large enough that a call costs little beside its bytes, small enough that
// a stream of records holds little.
inline constexpr std::uint64_t kRecordBlockBytes = std::uint64_t{4} << 20;

// Records of one layout, read from the first a block at a time: a file, or a table encoded as
// it would be saved.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  [[nodiscard]] virtual std::uint64_t Records() const = 0;
  // The next block of whole records, empty after the last. Valid until the next call.
  [[nodiscard]] virtual std::span<const std::uint8_t> NextBlock() = 0;
  // Goes back to the first record.
  virtual void Rewind() = 0;
};

}  // namespace recedit
