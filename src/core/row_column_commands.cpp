#include "row_column_commands.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main_form.h"

namespace recedit {

namespace {

void ShowCurrentCellInfo(MainForm& form) {
  form.table.ShowCellInfo(form.StringGrid1.Col() - 1, form.StringGrid1.Row() - 1);
}

// Some row of [first, last) holds a text beyond the table's last column. Such texts keep their
// row index when rows move, which moving whole rows would not do.
bool HasTextsBeyond(CellStore& store, int first, int last, int colCount) {
  last = std::min(last, store.RowExtent());
  for (int r = first; r < last; ++r) {
    const CellRow& row = store.Row(r);
    for (int c = colCount; c < row.Width(); ++c) {
      if (!row.Get(c).empty()) return true;
    }
  }
  return false;
}

// The default text of every data column, indexed by grid column.
std::vector<std::string> DefaultTexts(const TableModel& table, int first, int last) {
  std::vector<std::string> texts(static_cast<std::size_t>(last));
  for (int c = first; c < last; ++c) texts[c] = table.DefaultCellText(c - 1);
  return texts;
}

}  // namespace

void InsertRows(MainForm& form, int top, int height) {
  GridModel& grid = form.StringGrid1;
  TableModel& table = form.table;
  CellStore& store = grid.Store();
  const int colCount = grid.ColCount();
  const int oldRows = grid.RowCount();
  top = std::max(top, 1);
  if (height <= 0 || top >= oldRows) return;
  if (!table.ResizeTable(
          static_cast<std::size_t>(colCount - 1),
          static_cast<std::size_t>(oldRows - 1) + static_cast<std::size_t>(height))) {
    return;
  }
  const int rows = grid.RowCount();
  const int firstMoved = top + height;
  const std::vector<std::string> defaults = DefaultTexts(table, 1, colCount);

  if (!table.Modified) {
    table.Modified = [&] {
      for (int r = top; r < rows; ++r) {
        for (int c = 1; c < colCount; ++c) {
          const std::string_view now =
              r < firstMoved ? std::string_view(defaults[c]) : store.Get(c, r - height);
          if (store.Get(c, r) != now) return true;
        }
      }
      return false;
    }();
  }

  (void)store.Row(rows - 1);  // every row exists, so no reference below moves
  if (HasTextsBeyond(store, top, rows, colCount)) {
    for (int r = rows - 1; r >= firstMoved; --r) {
      CellRow& to = store.Row(r);
      const CellRow& from = store.Row(r - height);
      for (int c = 1; c < colCount; ++c) to.Set(c, from.Get(c));
    }
    for (int r = top; r < firstMoved; ++r) {
      CellRow& row = store.Row(r);
      for (int c = 1; c < colCount; ++c) row.Set(c, defaults[c]);
    }
  } else {
    // Whole rows move: the cost does not depend on the number of columns or the texts.
    for (int r = rows - 1; r >= firstMoved; --r) std::swap(store.Row(r), store.Row(r - height));
    for (int r = top; r < firstMoved; ++r) {
      CellRow fresh;
      for (int c = 1; c < colCount; ++c) {
        if (!defaults[c].empty()) fresh.Set(c, defaults[c]);
      }
      store.Row(r) = std::move(fresh);
    }
    grid.SetCell(0, top, {});  // the header numbers moved with their rows: renumber from top on
  }
  table.NumberHeaders();
  ShowCurrentCellInfo(form);
}

void DeleteRows(MainForm& form, int top, int height) {
  GridModel& grid = form.StringGrid1;
  TableModel& table = form.table;
  CellStore& store = grid.Store();
  const int colCount = grid.ColCount();
  const int rows = grid.RowCount();
  top = std::max(top, 1);
  height = std::min(height, rows - top);
  if (height <= 0) return;
  if (height >= rows - 1) {
    form.platform.Beep();
    return;
  }
  const int kept = rows - height;  // rows [top, kept) receive rows [top + height, rows)

  if (!table.Modified) {
    table.Modified = [&] {
      for (int r = top; r < kept; ++r) {
        for (int c = 1; c < colCount; ++c) {
          if (store.Get(c, r) != store.Get(c, r + height)) return true;
        }
      }
      return false;
    }();
  }

  (void)store.Row(rows - 1);  // every row exists, so no reference below moves
  if (HasTextsBeyond(store, top, rows, colCount)) {
    for (int r = top; r < kept; ++r) {
      CellRow& to = store.Row(r);
      const CellRow& from = store.Row(r + height);
      for (int c = 1; c < colCount; ++c) to.Set(c, from.Get(c));
    }
  } else if (top < kept) {
    for (int r = top; r < kept; ++r) std::swap(store.Row(r), store.Row(r + height));
    // The rows that leave the table keep the texts they had.
    for (int r = std::max(kept, top + height); r < rows; ++r) store.Row(r) = store.Row(r - height);
    grid.SetCell(0, top, {});  // the header numbers moved with their rows: renumber from top on
  }
  if (!table.ResizeTable(static_cast<std::size_t>(colCount - 1),
                         static_cast<std::size_t>(kept - 1))) {
    table.NumberHeaders();
  }
  ShowCurrentCellInfo(form);
}

void InsertColumns(MainForm& form, int left, int width) {
  GridModel& grid = form.StringGrid1;
  TableModel& table = form.table;
  CellStore& store = grid.Store();
  const int oldCols = grid.ColCount();
  const int rows = grid.RowCount();
  left = std::max(left, 1);
  if (width <= 0 || left >= oldCols) return;
  if (!table.ResizeTable(static_cast<std::size_t>(oldCols - 1) + static_cast<std::size_t>(width),
                         static_cast<std::size_t>(rows - 1))) {
    return;
  }
  const int cols = grid.ColCount();
  const int firstMoved = left + width;
  auto& descs = table.FieldDescs;
  // The new default descriptors come in front of the old ones from left on.
  std::rotate(descs.begin() + (left - 1), descs.begin() + (oldCols - 1), descs.end());
  const std::vector<std::string> defaults = DefaultTexts(table, left, firstMoved);

  const int end = std::min(rows, store.RowExtent());  // rows beyond it are empty
  if (!table.Modified) {
    table.Modified = [&] {
      for (int r = 1; r < end; ++r) {
        for (int c = left; c < cols; ++c) {
          const std::string_view now =
              c < firstMoved ? std::string_view(defaults[c]) : store.Get(c - width, r);
          if (store.Get(c, r) != now) return true;
        }
      }
      return false;
    }();
  }

  for (int r = 1; r < end; ++r) {
    CellRow& row = store.Row(r);
    if (row.Width() > left) {
      for (int c = cols - 1; c >= firstMoved; --c) row.Set(c, row.Get(c - width));
    }
    for (int c = left; c < firstMoved; ++c) row.Set(c, defaults[c]);
  }
  table.NumberHeaders();
  ShowCurrentCellInfo(form);
}

void DeleteColumns(MainForm& form, int left, int width) {
  GridModel& grid = form.StringGrid1;
  TableModel& table = form.table;
  CellStore& store = grid.Store();
  const int cols = grid.ColCount();
  const int rows = grid.RowCount();
  left = std::max(left, 1);
  width = std::min(width, cols - left);
  if (width <= 0) return;
  if (width >= cols - 1) {
    form.platform.Beep();
    return;
  }
  const int kept = cols - width;  // columns [left, kept) receive columns [left + width, cols)
  const int end = std::min(rows, store.RowExtent());

  if (!table.Modified) {
    table.Modified = [&] {
      for (int r = 1; r < end; ++r) {
        for (int c = left; c < kept; ++c) {
          if (store.Get(c, r) != store.Get(c + width, r)) return true;
        }
      }
      return false;
    }();
  }

  auto& descs = table.FieldDescs;
  std::copy(descs.begin() + (left - 1 + width), descs.begin() + (cols - 1),
            descs.begin() + (left - 1));
  for (int r = 1; r < end; ++r) {
    CellRow& row = store.Row(r);
    if (row.Width() <= left) continue;  // nothing but empty texts to move
    for (int c = left; c < kept; ++c) row.Set(c, row.Get(c + width));
  }
  if (!table.ResizeTable(static_cast<std::size_t>(kept - 1), static_cast<std::size_t>(rows - 1))) {
    table.NumberHeaders();
  }
  ShowCurrentCellInfo(form);
}

}  // namespace recedit
