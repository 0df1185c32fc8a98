/*
 * Hands out records in order through one reused buffer, which each call to NextBlock may
 * overwrite.
 */
#include "record_source.h"

#include <algorithm>

#include "exception.h"

namespace recedit {

std::span<const std::uint8_t> RecordSource::NextBlock() {
  const std::uint64_t count = records_.Count();
  const std::uint64_t recordSize = records_.RecordSize();
  const std::uint64_t left = count - std::min(next_, count);
  if (left == 0 || recordSize == 0) return {};
  // The size is settled on the first call, when next_ is still 0: records of 100 bytes give at
  // most 41943 a block.
  if (!buffer_) {
    bufferRecords_ = std::min(left, std::max<std::uint64_t>(1, kRecordBlockBytes / recordSize));
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(bufferRecords_ * recordSize);
  }
  const std::uint64_t n = std::min(bufferRecords_, left);
  if (!records_.Copy(next_, n, buffer_.get())) throw Exception(records_.Failure());
  next_ += n;
  return {buffer_.get(), static_cast<std::size_t>(n * recordSize)};
}

}  // namespace recedit
