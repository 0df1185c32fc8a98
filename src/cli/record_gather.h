#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "placed_records.h"
#include "record_file_writer.h"

namespace recedit::cli {

// Reads the records of a file a block at a time, its two halves at once on two threads: copying
// from the page cache takes a core of its own.
class HalvesReader {
 public:
  // Of records, recordSize bytes each, that read gives (called from both threads at once).
  HalvesReader(const RecordRead& read, std::uint64_t records, std::size_t recordSize);
  // Calls visit(half, first, count, bytes) with each block of count records from first: those of
  // half 0 on this thread, of half 1 on another.
  void Visit(const std::function<void(int half, std::uint64_t first, std::uint64_t count,
                                      const std::uint8_t* bytes)>& visit);
  [[nodiscard]] std::size_t RecordSize() const { return recordSize_; }

 private:
  const RecordRead& read_;
  std::uint64_t records_;
  std::size_t recordSize_;
  std::vector<std::uint8_t> blocks_[2];
};

// Appends the records that reader reads to out, record i of the file at place places[i] of the
// output (places holds each place once). A batch of places at a time, in the two buffers by turns
// (of GatherBufferBytes each, memory the caller may have used before; with a smaller buffer1, in
// buffer0 alone): each batch is filled by one pass over the file in its order, a block at a
// time, on two threads, then written whole past the page cache while the next is filled.
void GatherToPlaces(HalvesReader& reader, std::span<const std::uint32_t> places,
                    std::span<std::uint8_t> buffer0, std::span<std::uint8_t> buffer1,
                    RecordFileWriter& out);

// The bytes of each buffer of GatherToPlaces, the two holding at most batchBytes of records.
[[nodiscard]] std::size_t GatherBufferBytes(std::uint64_t records, std::size_t recordSize,
                                            std::uint64_t batchBytes);
// How many passes over the file GatherToPlaces makes with buffers of bufferBytes.
[[nodiscard]] std::uint64_t GatherPasses(std::uint64_t records, std::size_t recordSize,
                                         std::size_t bufferBytes);

}  // namespace recedit::cli
