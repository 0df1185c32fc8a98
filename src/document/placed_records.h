#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "radix_sort.h"

namespace recedit {

// Reads count records from record first into out; throws when they cannot be read.
using RecordRead = std::function<void(std::uint64_t first, std::uint64_t count, std::uint8_t* out)>;

// Calls visit(index, record) with the bytes of each record of places (key: a record, places in
// ascending order of it; recordSize bytes each), read in the file's order a block at a time: one
// read covers the records wanted within a block's reach of the first, so that records scattered
// over the file are not read one at a time.
void ForEachPlacedRecord(const RecordRead& read, std::size_t recordSize,
                         std::span<const KeyedIndex> places,
                         const std::function<void(std::uint32_t, const std::uint8_t*)>& visit);

}  // namespace recedit
