#include "record_gather.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

#include "huge_pages.h"
#include "record_source.h"

namespace recedit::cli {

std::uint64_t GatherPasses(std::uint64_t records, std::size_t recordSize,
                           std::uint64_t batchBytes) {
  const std::uint64_t most = std::max<std::uint64_t>(1, batchBytes / recordSize);
  return (records + most - 1) / most;
}

void GatherToPlaces(const RecordRead& read, std::span<const std::uint32_t> places,
                    std::size_t recordSize, std::uint64_t batchBytes, RecordFileWriter& out) {
  const std::uint64_t records = places.size();
  if (records == 0) return;
  // Batches of one size, so that the last is not a whole pass for a few records.
  const std::uint64_t passes = GatherPasses(records, recordSize, batchBytes);
  const std::uint64_t batch = (records + passes - 1) / passes;
  const auto batchBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(batch * recordSize);
  AdviseHugePages(batchBuffer.get(), batch * recordSize);
  const std::uint64_t perRead = std::max<std::uint64_t>(1, kRecordBlockBytes / recordSize);
  std::vector<std::uint8_t> blocks[2];
  for (std::uint64_t first = 0; first < records; first += batch) {
    const std::uint64_t count = std::min(batch, records - first);
    // Records [from, to) of the file that belong to this batch go to their places in it.
    const auto fill = [&](std::uint64_t from, std::uint64_t to, std::vector<std::uint8_t>& block) {
      for (std::uint64_t at = from; at < to; at += perRead) {
        const std::uint64_t n = std::min(perRead, to - at);
        block.resize(n * recordSize);
        read(at, n, block.data());
        for (std::uint64_t i = 0; i < n; ++i) {
          const std::uint64_t place = places[at + i] - first;  // wraps past count when before
          if (place < count) {
            std::memcpy(batchBuffer.get() + place * recordSize, block.data() + i * recordSize,
                        recordSize);
          }
        }
      }
    };
    // Copying from the page cache takes a core of its own: the file's halves are read at once.
    const std::uint64_t half = records / 2;
    std::future<void> second =
        std::async(std::launch::async, fill, half, records, std::ref(blocks[1]));
    fill(0, half, blocks[0]);
    second.get();
    out.WriteRecords(batchBuffer.get(), count);
  }
}

}  // namespace recedit::cli
