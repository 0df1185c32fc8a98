#include "cell_store.h"

#include <algorithm>
#include <string>
#include <utility>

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

namespace {

// The texts that stay at their row when rows are put in a new order change rows.
void ExchangeStayingTexts(CellRow& a, CellRow& b, int keepFrom) {
  const auto exchange = [&](int col) {
    const std::string_view x = a.Get(col);
    const std::string_view y = b.Get(col);
    if (x == y) return;
    const std::string kept(x);
    a.Set(col, y);
    b.Set(col, kept);
  };
  exchange(0);
  for (int c = keepFrom; c < std::max(a.Width(), b.Width()); ++c) exchange(c);
}

}  // namespace

void CellStore::PermuteRows(int first, std::span<const std::uint32_t> order, bool inverse,
                            int keepFrom) {
  const std::size_t n = order.size();
  if (first < 0 || n == 0) return;
  (void)Row(first + static_cast<int>(n) - 1);
  CellRow* rows = rows_.data() + first;
  std::vector<bool> placed(n);
  // Each cycle of the order is walked once, with one row in hand; the texts that stay travel
  // with the hole the row in hand left.
  for (std::size_t start = 0; start < n; ++start) {
    if (placed[start]) continue;
    CellRow carry = std::move(rows[start]);
    std::size_t at = start;
    while (true) {
      placed[at] = true;
      const std::size_t next = order[at];
      if (next == start) break;
      if (inverse) {
        std::swap(carry, rows[next]);
        ExchangeStayingTexts(carry, rows[next], keepFrom);
      } else {
        rows[at] = std::move(rows[next]);
        ExchangeStayingTexts(carry, rows[at], keepFrom);
      }
      at = next;
    }
    rows[inverse ? start : at] = std::move(carry);
  }
}

void CellStore::MoveColumn(int from, int to) {
  for (CellRow& row : rows_) row.MoveColumn(from, to);
}

}  // namespace recedit
