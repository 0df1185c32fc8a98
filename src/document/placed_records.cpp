/*
 * Visits scattered records in ascending order, grouping near ones into one read and reusing a
 * single buffer, so a record's pointer holds only during its visit.
 */
#include "placed_records.h"

#include <algorithm>
#include <vector>

namespace recedit {

namespace {

// The records of one read, about the size a record file is read in.
constexpr std::uint64_t kReadBytes = std::uint64_t{4} << 20;

}  // namespace

void ForEachPlacedRecord(const RecordRead& read, std::size_t recordSize,
                         std::span<const KeyedIndex> places,
                         const std::function<void(std::uint32_t, const std::uint8_t*)>& visit) {
  // A record larger than a block is still read, one at a time.
  const std::uint64_t perRead = std::max<std::uint64_t>(1, kReadBytes / recordSize);
  std::vector<std::uint8_t> block;
  for (std::size_t i = 0; i < places.size();) {
    const std::uint64_t first = places[i].key;
    std::size_t end = i;
    while (end < places.size() && places[end].key - first < perRead) ++end;
    // The read stops at the last wanted record: with four per read, keys 10, 12, 15 read 10 to 12,
    // then 15.
    const std::uint64_t count = places[end - 1].key - first + 1;
    block.resize(static_cast<std::size_t>(count) * recordSize);
    read(first, count, block.data());
    for (; i < end; ++i) {
      visit(places[i].index, block.data() + (places[i].key - first) * recordSize);
    }
  }
}

}  // namespace recedit
