/*
 * Gives the main form sorting, column statistics and the jump to a record, each working directly
 * on the form's own grid and document. Columns and rows are clipped to those from 1 upward before
 * they are used.
 */
#include <algorithm>

#include "main_form.h"
#include "sort_records.h"

namespace recedit {

void MainForm::SortBySelectedColumns(SortDirection direction) {
  if (grid.EditorOpen()) grid.HideEditor();
  const GridRect s = grid.Selection();
  std::vector<int> keys;
  // A selection of columns 0 to 2 gives the keys 1 and 2.
  for (int c = std::max(s.Left, 1); c <= std::min(s.Right, document.ColCount() - 1); ++c) {
    keys.push_back(c);
  }
  if (keys.empty() || document.RowCount() < 3) {
    platform.Beep();
    return;
  }
  RunCommand([&] {
    (void)RunLong("Sorting", "Sorting the records", [&](const Progress& progress) {
      (void)SortRecords(document, keys, direction, progress);
    });
  });
  ShowCurrentCellInfo();
}

std::optional<ColumnReport> MainForm::ReportOnColumn(int col) {
  if (col < 1 || col >= document.ColCount()) return std::nullopt;
  if (grid.EditorOpen()) grid.HideEditor();
  std::optional<ColumnReport> report;
  // The result of RunLong decides here: unless it reports success, the caller gets nullopt.
  if (!RunLong("Computing", "Computing the statistics",
               [&](const Progress& progress) { report = ReportColumn(document, col, progress); })) {
    return std::nullopt;
  }
  return report;
}

void MainForm::ShowRecordOfColumn(int col, std::uint64_t record) {
  if (document.RowCount() < 2 || document.ColCount() < 2) return;
  // With 5 rows the last record is 3, so record 9 leads to row 4. The minimum is taken in 64 bits,
  // before the cast to int could cut a large number.
  const auto lastRecord = static_cast<std::uint64_t>(document.RowCount() - 2);
  grid.MakeCurrent({std::clamp(col, 1, document.ColCount() - 1),
                    static_cast<int>(std::min(record, lastRecord)) + 1});
}

}  // namespace recedit
