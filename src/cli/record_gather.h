#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "placed_records.h"
#include "record_file_writer.h"

namespace recedit::cli {

// Appends the records that read gives to out, record i of the file at place places[i] of the
// output (places holds each place once). A batch of places at a time, two batches holding at most
// batchBytes of records: each batch is filled by one pass over the file in its order, a block at
// a time, on two threads (read is called from both at once), then written whole past the page
// cache while the next is filled.
void GatherToPlaces(const RecordRead& read, std::span<const std::uint32_t> places,
                    std::size_t recordSize, std::uint64_t batchBytes, RecordFileWriter& out);

// How many passes over the file GatherToPlaces makes.
[[nodiscard]] std::uint64_t GatherPasses(std::uint64_t records, std::size_t recordSize,
                                         std::uint64_t batchBytes);

}  // namespace recedit::cli
