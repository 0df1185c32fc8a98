/*
 * Numbers each StoredRecords from one atomic counter that starts at 1, leaving 0 for no owner.
 */
#include "stored_records.h"

#include <atomic>

namespace recedit {

namespace {

std::atomic<std::uint64_t> nextRecordsId{1};

}  // namespace

StoredRecords::StoredRecords() : id_(nextRecordsId.fetch_add(1, std::memory_order_relaxed)) {}

}  // namespace recedit
