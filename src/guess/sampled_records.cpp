/*
 * Cuts whole records out of the sample's windows, keeping their bytes and their numbers in the
 * file in the same order.
 */
#include "sampled_records.h"

#include <algorithm>

namespace recedit {

SampledRecords::SampledRecords(const FileSample& sample, std::uint64_t header, std::uint32_t length,
                               std::size_t maxRecords)
    : length_(length) {
  // Rounded up: 10 records over 4 windows allow 3 each, and the Count() test below holds the
  // total.
  const std::size_t perWindow =
      (maxRecords + sample.windows.size() - 1) / std::max<std::size_t>(sample.windows.size(), 1);
  for (const ByteWindow& w : sample.windows) {
    const std::uint64_t end = w.offset + w.bytes.size();
    // Rounds up to the first record starting inside the window: header 10, length 4 and offset 17
    // give record 2, at byte 18.
    std::uint64_t first = w.offset <= header ? 0 : (w.offset - header + length - 1) / length;
    for (std::size_t taken = 0; taken < perWindow && Count() < maxRecords; ++taken, ++first) {
      const std::uint64_t at = header + first * length;
      if (at + length > end) break;
      // Skips records an earlier window already gave, so the numbers strictly rise.
      if (!index_.empty() && first <= index_.back()) continue;
      const auto from = w.bytes.begin() + static_cast<std::ptrdiff_t>(at - w.offset);
      bytes_.insert(bytes_.end(), from, from + length);
      index_.push_back(first);
    }
  }
}

}  // namespace recedit
