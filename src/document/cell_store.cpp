#include "cell_store.h"

#include <algorithm>

namespace recedit {

std::string_view CellStore::Get(int col, int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return {};
  return rows_[row].Get(col);
}

std::string_view CellStore::Stored(int col, int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return {};
  return rows_[row].Stored(col);
}

void CellStore::Set(int col, int row, std::string_view text) {
  if (row < 0 || col < 0) return;
  if (static_cast<std::size_t>(row) >= rows_.size() && text.empty()) return;
  Row(row).Set(col, text);
}

CellRow& CellStore::Row(int row) {
  if (static_cast<std::size_t>(row) >= rows_.size())
    rows_.resize(static_cast<std::size_t>(row) + 1);
  return rows_[row];
}

void CellStore::ReserveRows(int rows) {
  if (rows > 0) rows_.reserve(static_cast<std::size_t>(rows));
}

void CellStore::MoveRow(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  (void)Row(std::max(from, to));
  auto first = rows_.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else {
    std::rotate(first + to, first + from, first + from + 1);
  }
}

void CellStore::RotateRows(int first, int middle, int last) {
  if (first < 0 || first >= middle || middle >= last) return;
  (void)Row(last - 1);
  const auto begin = rows_.begin();
  std::rotate(begin + first, begin + middle, begin + last);
}

void CellStore::MoveColumn(int from, int to) {
  for (CellRow& row : rows_) row.MoveColumn(from, to);
}

}  // namespace recedit
