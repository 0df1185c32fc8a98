#include "record_gather.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <vector>

#include "record_source.h"

namespace recedit::cli {

namespace {

// Room in a buffer for records that go to the disk past the page cache, besides the records: up
// to a block to reach the start of one, and up to a block for the file's bytes before them.
constexpr std::size_t kBufferMargin = 2 * kDirectBlock;

// Where records that start directOffset bytes into a block of the disk go in buffer: as far
// past the start of a block.
std::uint8_t* PlaceInBuffer(std::span<std::uint8_t> buffer, std::size_t directOffset) {
  const std::size_t skip =
      kDirectBlock - reinterpret_cast<std::uintptr_t>(buffer.data()) % kDirectBlock;
  return buffer.data() + skip + directOffset;
}

}  // namespace

HalvesReader::HalvesReader(const RecordRead& read, std::uint64_t records, std::size_t recordSize)
    : read_(read), records_(records), recordSize_(recordSize) {}

void HalvesReader::Visit(
    const std::function<void(int half, std::uint64_t first, std::uint64_t count,
                             const std::uint8_t* bytes)>& visit) {
  const std::uint64_t perRead = std::max<std::uint64_t>(1, kRecordBlockBytes / recordSize_);
  const auto readHalf = [&](int half, std::uint64_t from, std::uint64_t to) {
    std::vector<std::uint8_t>& block = blocks_[half];
    for (std::uint64_t at = from; at < to; at += perRead) {
      const std::uint64_t n = std::min(perRead, to - at);
      block.resize(n * recordSize_);
      read_(at, n, block.data());
      visit(half, at, n, block.data());
    }
  };
  const std::uint64_t middle = records_ / 2;
  std::future<void> second = std::async(std::launch::async, readHalf, 1, middle, records_);
  readHalf(0, 0, middle);
  second.get();
}

std::uint64_t GatherPasses(std::uint64_t records, std::size_t recordSize, std::size_t bufferBytes) {
  const std::uint64_t most =
      std::max<std::uint64_t>(1, (bufferBytes - std::min(bufferBytes, kBufferMargin)) / recordSize);
  return (records + most - 1) / most;
}

std::size_t GatherBufferBytes(std::uint64_t records, std::size_t recordSize,
                              std::uint64_t batchBytes) {
  // Batches of one size, so that the last is not a whole pass for a few records.
  const std::uint64_t most = std::max<std::uint64_t>(1, batchBytes / 2 / recordSize);
  const std::uint64_t passes = (records + most - 1) / most;
  return static_cast<std::size_t>((records + passes - 1) / passes * recordSize) + kBufferMargin;
}

void GatherToPlaces(HalvesReader& reader, std::span<const std::uint32_t> places,
                    std::span<std::uint8_t> buffer0, std::span<std::uint8_t> buffer1,
                    RecordFileWriter& out) {
  const std::uint64_t records = places.size();
  const std::size_t recordSize = reader.RecordSize();
  const std::uint64_t batch = (buffer0.size() - kBufferMargin) / recordSize;
  // A buffer1 smaller than buffer0 is not used: each batch is then written before the next.
  const bool twoBuffers = buffer1.size() >= buffer0.size();
  const std::size_t startOffset = out.DirectOffset();
  // The write of the batch before, which waits for the disk while this one is gathered.
  std::future<void> writing;
  for (std::uint64_t first = 0; first < records; first += batch) {
    const std::uint64_t count = std::min(batch, records - first);
    const bool second = twoBuffers && first / batch % 2 == 1;
    if (!twoBuffers && writing.valid()) writing.get();
    std::uint8_t* const batchRecords = PlaceInBuffer(
        second ? buffer1 : buffer0, (startOffset + first * recordSize) % kDirectBlock);
    // The records of the file that belong to this batch go to their places in it.
    reader.Visit([&](int, std::uint64_t at, std::uint64_t n, const std::uint8_t* block) {
      for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t place = places[at + i] - first;  // wraps past count when before
        if (place < count) {
          std::memcpy(batchRecords + place * recordSize, block + i * recordSize, recordSize);
        }
      }
    });
    if (writing.valid()) writing.get();
    writing = std::async(std::launch::async, [&out, batchRecords, count] {
      out.WriteRecordsDirect(batchRecords, count);
    });
  }
  if (writing.valid()) writing.get();
}

}  // namespace recedit::cli
