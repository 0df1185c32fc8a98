#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "radix_sort.h"
#include "stored_records.h"

namespace recedit {

// Calls visit(index, record) with the bytes of each record of places (key: a record of source,
// places in ascending order of it), read in the file's order a block at a time: one read covers
// the records wanted within a block's reach of the first, so that records scattered over the file
// are not read one at a time. False when records could not be read (source's Failure tells).
bool ForEachPlacedRecord(const StoredRecords& source, std::span<const KeyedIndex> places,
                         const std::function<void(std::uint32_t, const std::uint8_t*)>& visit);

}  // namespace recedit
