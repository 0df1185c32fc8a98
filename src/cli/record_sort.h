#pragma once

#include <cstddef>
#include <string>

#include "interrupt_cleanup.h"
#include "record_file_writer.h"
#include "stored_records.h"
#include "value_order.h"

namespace recedit::cli {

// The most bytes of records the sort holds in memory at once.
inline constexpr std::size_t kSortMemoryBytes = std::size_t{256} << 20;

// Writes the records to out sorted by field (from 0) in the editor's order, equal keys
// in their order. Records beyond memoryBytes are sorted in runs kept in temporary files beside
// outPath, merged and removed afterwards (also on failure, and by cleanup on a signal). Records
// sorted by a key of 32 bits or less are gathered from the file in batches of at most
// gatherBytes, or of what memoryBytes leaves when 0.
void SortRecordStream(const StoredRecords& records, std::size_t field, SortDirection direction,
                      RecordFileWriter& out, const std::string& outPath,
                      std::size_t memoryBytes = kSortMemoryBytes,
                      InterruptCleanup* cleanup = nullptr, std::size_t gatherBytes = 0);

}  // namespace recedit::cli
