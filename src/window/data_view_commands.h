#pragma once

#include <cstdint>
#include <optional>

#include "column_report.h"
#include "value_order.h"
#include "window_command.h"

namespace recedit {

// Sorting the records and the statistics of a column.
class DataViewCommands : private WindowCommand {
 public:
  explicit DataViewCommands(const CommandContext& context) : WindowCommand(context) {}

  // Sorts the records by the selected data columns, the leftmost first (a single cell: its
  // column), behind the progress dialog "Sorting"; one "sort" step.
  void SortBySelectedColumns(SortDirection direction);
  // The figures of data column col behind the progress dialog "Computing"; nullopt when the user
  // cancelled or col is no data column.
  [[nodiscard]] std::optional<ColumnReport> ReportOnColumn(int col);
  // Goes to a record (from 0) of data column col, as far as the table still has it.
  void ShowRecordOfColumn(int col, std::uint64_t record);

 private:
};

}  // namespace recedit
