#include "row_column_commands.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table_shape.h"

namespace recedit {

namespace {

// Some row of [first, last) holds a text beyond the table's last column. Such texts keep their
// row index when rows move, which moving whole rows would not do.
bool HasTextsBeyond(const Document& document, int first, int last) {
  return document.HasTextsFromColumn(document.ColCount(), first, last);
}

// The default text of every data column in [first, last), indexed by grid column.
std::vector<std::string> DefaultTexts(const Document& document, int first, int last) {
  std::vector<std::string> texts(static_cast<std::size_t>(last));
  for (int c = first; c < last; ++c) {
    if (const FieldDesc* field = document.FieldOfColumn(c)) texts[c] = DefaultCellText(*field);
  }
  return texts;
}

GridRect RowsRect(const Document& document, int top, int bottom) {
  return {0, top, document.ColCount() - 1, std::min(bottom, document.RowCount() - 1)};
}

GridRect ColumnsRect(const Document& document, int left, int right) {
  return {left, 0, std::min(right, document.ColCount() - 1), document.RowCount() - 1};
}

}  // namespace

CommandOutcome InsertRows(Document& document, int top, int height) {
  const int colCount = document.ColCount();
  const int oldRows = document.RowCount();
  top = std::max(top, 1);
  if (height <= 0 || top >= oldRows) return CommandOutcome::Nothing;
  Change change(document, "insert rows");
  ResizeTable(change, static_cast<std::size_t>(colCount - 1),
              static_cast<std::size_t>(oldRows - 1) + static_cast<std::size_t>(height));
  const int rows = document.RowCount();
  const int firstMoved = top + height;
  const std::vector<std::string> defaults = DefaultTexts(document, 1, colCount);

  if (HasTextsBeyond(document, top, rows)) {
    for (int r = rows - 1; r >= firstMoved; --r) {
      for (int c = 1; c < colCount; ++c) {
        change.SetCell(c, r, std::string(document.StoredCell(c, r - height)));
      }
    }
    for (int r = top; r < firstMoved; ++r) {
      for (int c = 1; c < colCount; ++c) change.SetCell(c, r, defaults[c]);
    }
  } else {
    // Whole rows move: the cost does not depend on the number of columns or the texts. The rows
    // that were beyond the table come up to top, where fresh rows replace them.
    change.RotateRows(top, oldRows, rows);
    change.EmptyRows(top, height);
    for (int r = top; r < firstMoved; ++r) {
      for (int c = 1; c < colCount; ++c) change.SetCell(c, r, defaults[c]);
    }
    change.RenumberRowsFrom(top);  // the header numbers moved with their rows
  }
  change.NumberHeaders();
  change.Commit(RowsRect(document, top, firstMoved - 1));
  return CommandOutcome::Done;
}

namespace {

// Clamps a deletion of count lines (rows or columns) from first to the data lines of total, the
// header line included. The outcome when it cannot go ahead: nothing to delete, or all of them.
std::optional<CommandOutcome> ClampDeletion(int& first, int& count, int total) {
  first = std::max(first, 1);
  count = std::min(count, total - first);
  if (count <= 0) return CommandOutcome::Nothing;
  if (count >= total - 1) return CommandOutcome::Refused;
  return std::nullopt;
}

}  // namespace

CommandOutcome DeleteRows(Document& document, int top, int height) {
  const int colCount = document.ColCount();
  const int rows = document.RowCount();
  if (const auto outcome = ClampDeletion(top, height, rows)) return *outcome;
  const int kept = rows - height;  // rows [top, kept) receive rows [top + height, rows)
  Change change(document, "delete rows");

  if (HasTextsBeyond(document, top, rows)) {
    for (int r = top; r < kept; ++r) {
      for (int c = 1; c < colCount; ++c) {
        change.SetCell(c, r, std::string(document.StoredCell(c, r + height)));
      }
    }
  } else {
    // The rows that leave the table keep the texts they had: they come back when it grows.
    change.RemoveRows(top, height, rows);
    change.RenumberRowsFrom(top);
  }
  ResizeTable(change, static_cast<std::size_t>(colCount - 1), static_cast<std::size_t>(kept - 1));
  change.Commit(RowsRect(document, top, top));
  return CommandOutcome::Done;
}

CommandOutcome InsertColumns(Document& document, int left, int width) {
  const int oldCols = document.ColCount();
  const int rows = document.RowCount();
  left = std::max(left, 1);
  if (width <= 0 || left >= oldCols) return CommandOutcome::Nothing;
  Change change(document, "insert columns");
  ResizeTable(change, static_cast<std::size_t>(oldCols - 1) + static_cast<std::size_t>(width),
              static_cast<std::size_t>(rows - 1));
  const int cols = document.ColCount();
  const int firstMoved = left + width;
  // The new default descriptors come in front of the old ones from left on.
  std::vector<FieldDesc> fields = document.Fields();
  std::rotate(fields.begin() + (left - 1), fields.begin() + (oldCols - 1), fields.end());
  change.SetFields(std::move(fields));
  const std::vector<std::string> defaults = DefaultTexts(document, left, firstMoved);

  change.InsertEmptyColumns(left, width, cols, rows);
  const bool emptyDefaults = std::all_of(defaults.begin() + left, defaults.end(),
                                         [](const std::string& t) { return t.empty(); });
  if (!emptyDefaults) {
    for (int r = 1; r < rows; ++r) {
      for (int c = left; c < firstMoved; ++c) change.SetCell(c, r, defaults[c]);
    }
  }
  change.NumberHeaders();
  change.Commit(ColumnsRect(document, left, firstMoved - 1));
  return CommandOutcome::Done;
}

CommandOutcome DeleteColumns(Document& document, int left, int width) {
  const int cols = document.ColCount();
  const int rows = document.RowCount();
  if (const auto outcome = ClampDeletion(left, width, cols)) return *outcome;
  const int kept = cols - width;  // columns [left, kept) receive columns [left + width, cols)
  Change change(document, "delete columns");

  std::vector<FieldDesc> fields = document.Fields();
  std::copy(fields.begin() + (left - 1 + width), fields.begin() + (cols - 1),
            fields.begin() + (left - 1));
  change.SetFields(std::move(fields));
  change.RemoveColumns(left, width, cols, rows);
  ResizeTable(change, static_cast<std::size_t>(kept - 1), static_cast<std::size_t>(rows - 1));
  change.Commit(ColumnsRect(document, left, left));
  return CommandOutcome::Done;
}

void MoveRow(Document& document, int from, int to) {
  if (from == to) return;
  Change change(document, "move row");
  change.MoveRow(from, to);
  change.NumberHeaders();
  change.Commit(RowsRect(document, to, to));
}

void MoveColumn(Document& document, int from, int to) {
  if (from == to) return;
  Change change(document, "move column");
  change.MoveColumn(from, to);
  std::vector<FieldDesc> fields = document.Fields();
  const auto count = static_cast<int>(fields.size());
  const int a = from - 1;
  const int b = to - 1;
  if (a >= 0 && b >= 0 && a < count && b < count) {
    const auto first = fields.begin();
    if (a < b) {
      std::rotate(first + a, first + a + 1, first + b + 1);
    } else {
      std::rotate(first + b, first + a, first + a + 1);
    }
    change.SetFields(std::move(fields));
  }
  change.NumberHeaders();
  change.Commit(ColumnsRect(document, to, to));
}

}  // namespace recedit
