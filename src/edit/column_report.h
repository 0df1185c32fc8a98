#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "column_statistics.h"
#include "document.h"

namespace recedit {

inline constexpr std::size_t kHistogramBins = 50;

// A data column's figures over every record of the table, with a histogram of its numbers.
struct ColumnReport {
  int column = 0;
  std::optional<FieldDesc> field;  // the column's descriptor, none for a column without one
  ColumnFigures figures;
  std::vector<std::uint64_t> histogram;  // empty for a column without a finite number
};

// Reads the column's cells twice (the figures, then the histogram). Reports progress in cells;
// a cancel throws OperationCancelled, a record of the open file that could not be read
// CommandRefused (ReadFailureGuard). Changes nothing.
[[nodiscard]] ColumnReport ReportColumn(const Document& document, int column,
                                        const Progress& progress = {});

}  // namespace recedit
