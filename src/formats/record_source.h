#pragma once

#include <cstdint>
#include <span>

namespace recedit {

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
