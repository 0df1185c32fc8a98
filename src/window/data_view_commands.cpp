/*
 * Turns the selection or a column number into checked arguments for the sort and the report, runs
 * both through the command runner, and maps a record number back to a cell. Row 0 and column 0 of
 * the grid are not data, so record 0 stands in row 1.
 */
#include "data_view_commands.h"

#include <algorithm>

#include "sort_records.h"

namespace recedit {

void DataViewCommands::SortBySelectedColumns(SortDirection direction) {
  if (grid_.EditorOpen()) grid_.HideEditor();
  const GridRect s = grid_.Selection();
  std::vector<int> keys;
  for (int c = std::max(s.left, 1); c <= std::min(s.right, document_.ColCount() - 1); ++c) {
    keys.push_back(c);
  }
  // RowCount includes row 0, so 3 means two records, the fewest that have an order.
  if (keys.empty() || document_.RowCount() < 3) {
    platform_.Beep();
    return;
  }
  runner_.Run([&] {
    (void)runner_.RunLong("Sorting", "Sorting the records", [&](const Progress& progress) {
      (void)SortRecords(document_, keys, direction, progress);
    });
  });
  status_.ShowCurrentCell();
}

std::optional<ColumnReport> DataViewCommands::ReportOnColumn(int col) {
  if (col < 1 || col >= document_.ColCount()) return std::nullopt;
  if (grid_.EditorOpen()) grid_.HideEditor();
  std::optional<ColumnReport> report;
  runner_.Run([&] {
    (void)runner_.RunLong("Computing", "Computing the statistics", [&](const Progress& progress) {
      report = ReportColumn(document_, col, progress);
    });
  });
  return report;
}

void DataViewCommands::ShowRecordOfColumn(int col, std::uint64_t record) {
  // Below two rows or columns the clamp bounds would cross and RowCount() - 2 could wrap to a huge
  // unsigned number.
  if (document_.RowCount() < 2 || document_.ColCount() < 2) return;
  const auto lastRecord = static_cast<std::uint64_t>(document_.RowCount() - 2);
  grid_.MakeCurrent({std::clamp(col, 1, document_.ColCount() - 1),
                     static_cast<int>(std::min(record, lastRecord)) + 1});
}

}  // namespace recedit
