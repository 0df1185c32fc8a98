// The changes of rows and columns: orders, removals, column maps and the open file's records.
#include <algorithm>
#include <utility>

#include "change.h"
#include "document.h"
#include "row_records.h"

namespace recedit {

namespace {

// The texts of a row that stay where they are when the rows are put in a new order: the
// header cell and the cells from column keepFrom on.
std::vector<std::string> StayingTexts(const CellRow& row, int keepFrom) {
  std::vector<std::string> texts{std::string(row.Stored(0))};
  for (int c = keepFrom; c < row.Width(); ++c) texts.emplace_back(row.Stored(c));
  return texts;
}

}  // namespace

void Change::PermuteRows(int first, std::vector<std::uint32_t> order) {
  if (order.empty()) return;
  const auto count = static_cast<int>(order.size());
  const int keepFrom = doc_.content_.colCount;
  CellStore& cells = doc_.content_.cells;
  // Rows of the file show texts that stay only where its columns reach past the table.
  const bool fileBeyond = cells.ShowsFileFieldsFrom(keepFrom);
  std::vector<std::pair<int, std::vector<std::string>>> staying;
  const auto keep = [&](int r) {
    staying.emplace_back(r, StayingTexts(std::as_const(cells).Row(r), keepFrom));
  };
  if (fileBeyond) {
    for (int r = first; r < first + count; ++r) keep(r);
  } else {
    cells.ForEachOwnRow(first, first + count, keep);
  }
  const std::vector<RowRef> refs = cells.Refs(first, count);
  auto ordered = std::make_shared<std::vector<RowRef>>(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) (*ordered)[i] = refs[order[i]];
  if (PiecesRecord* kept = KeepPieces(first, count)) kept->SetReordered(order);
  kept_.clear();
  cells.SplicePieces(first, count, {RowPiece{.first = {}, .count = order.size(), .list = ordered}});
  changed_ = true;
  extraBytes_ += order.size() * sizeof(RowRef);
  // Rows of the document's own that arrived where such a row was not take that place's texts.
  std::vector<int> arrived;
  cells.ForEachOwnRow(first, first + count, [&](int r) { arrived.push_back(r); });
  std::sort(staying.begin(), staying.end());
  const auto sorted = static_cast<std::ptrdiff_t>(staying.size());
  for (const int r : arrived) {
    const auto end = staying.begin() + sorted;
    const auto it = std::lower_bound(staying.begin(), end, r,
                                     [](const auto& s, int row) { return s.first < row; });
    if (it != end && it->first == r) continue;
    keep(r);
    staying.back().second = StayingTexts(CellRow(), keepFrom);
    char buf[16];
    if (r <= doc_.content_.numberedHigh) staying.back().second[0] = DecimalText(r - 1, buf);
  }
  for (auto& [r, texts] : staying) {
    const int width = std::max(std::as_const(cells).Row(r).Width(),
                               keepFrom + static_cast<int>(texts.size()) - 1);
    SetCell(0, r, texts[0]);
    for (int c = keepFrom; c < width; ++c) {
      const auto i = static_cast<std::size_t>(c - keepFrom + 1);
      SetCell(c, r, i < texts.size() ? texts[i] : std::string());
    }
  }
  kept_.clear();
}

void Change::EmptyRows(int first, int count) {
  if (count <= 0) return;
  KeepPieces(first, count);
  kept_.clear();
  doc_.content_.cells.SplicePieces(
      first, count, {RowPiece{.first = {}, .count = static_cast<std::uint64_t>(count)}});
  changed_ = true;
}

void Change::RemoveRows(int first, int count, int last) {
  if (count <= 0 || first + count > last) return;
  CellStore& cells = doc_.content_.cells;
  std::vector<RowPiece> pieces = cells.Pieces(first + count, last - first - count);
  std::vector<RowPiece> tail = cells.Pieces(last - count, count);
  pieces.insert(pieces.end(), tail.begin(), tail.end());
  if (PiecesRecord* kept = KeepPieces(first, last - first)) kept->SetRemoved(count);
  kept_.clear();
  cells.SplicePieces(first, last - first, std::move(pieces));
  // Rows of the document's own now stand twice; the ones past the table get copies.
  cells.UnshareOwnRows(last - count, last);
  changed_ = true;
}

void Change::KeepRowsPast(int rows) {
  std::vector<int> past;
  const int extent = doc_.content_.cells.RowExtent();
  for (int r = rows; r < extent; ++r) {
    if (doc_.content_.cells.SourceRecord(r)) past.push_back(r);
  }
  for (const int r : past) {
    KeepRow(r);
    (void)doc_.content_.cells.Row(r);
  }
}

void Change::RemapColumns(int left, int cols, int rows, const std::function<int(int)>& from) {
  KeepRowsPast(rows);
  KeepColumnMap();
  std::vector<ColumnSource>& map = doc_.content_.cells.ColumnMap();
  if (map.size() < static_cast<std::size_t>(cols)) map.resize(static_cast<std::size_t>(cols));
  const std::vector<ColumnSource> was = map;
  for (int c = left; c < cols; ++c) map[c] = from(c) < 0 ? ColumnSource{} : was[from(c)];
  std::vector<int> own;
  doc_.content_.cells.ForEachOwnRow(1, rows, [&](int r) { own.push_back(r); });
  std::vector<std::string> texts;
  for (const int r : own) {
    if (std::as_const(doc_.content_.cells).Row(r).Width() <= left)
      continue;  // nothing but empty texts
    CellRow& row = WritableRow(r);
    texts.clear();
    for (int c = left; c < cols; ++c) texts.emplace_back(from(c) < 0 ? "" : row.Stored(from(c)));
    for (int c = left; c < cols; ++c) row.Set(c, texts[static_cast<std::size_t>(c - left)]);
  }
  changed_ = true;
}

void Change::InsertEmptyColumns(int left, int width, int cols, int rows) {
  if (width <= 0 || left + width > cols) return;
  RemapColumns(left, cols, rows, [&](int c) { return c < left + width ? -1 : c - width; });
}

void Change::RemoveColumns(int left, int width, int cols, int rows) {
  if (width <= 0 || left + width > cols) return;
  RemapColumns(left, cols, rows, [&](int c) { return c < cols - width ? c + width : c; });
}

void Change::OpenRecords(std::shared_ptr<const StoredRecords> records) {
  CellStore& cells = doc_.content_.cells;
  const auto fieldCount = static_cast<int>(doc_.content_.fields.size());
  const std::uint64_t count = records ? records->Count() : 0;
  const int last = static_cast<int>(std::min<std::uint64_t>(
      count, static_cast<std::uint64_t>(std::max(cells.RowExtent() - 1, 0))));
  // What the rows held outside the fields stays: their header text and texts beyond.
  std::vector<std::pair<int, CellRow>> kept;
  char buf[16];
  const auto keep = [&](int r) {
    const CellRow& row = std::as_const(cells).Row(r);
    // A header text other than the number the row shows anyway is the row's own.
    const std::string_view number = r <= doc_.content_.numberedHigh ? DecimalText(r - 1, buf) : "";
    const bool header = !row.Get(0).empty() && row.Get(0) != number;
    if (!header && row.Width() <= fieldCount + 1) return;
    CellRow outside;
    if (header) outside.Set(0, row.Get(0));
    for (int c = fieldCount + 1; c < row.Width(); ++c) outside.Set(c, row.Stored(c));
    kept.emplace_back(r, std::move(outside));
  };
  // Rows of the file open before show texts beyond the fields only where its columns reach.
  if (cells.ShowsFileFieldsFrom(fieldCount + 1)) {
    for (int r = 1; r <= last; ++r) keep(r);
  } else {
    cells.ForEachOwnRow(1, last + 1, keep);
  }
  const int extent = cells.RowExtent();
  const auto firstPast = static_cast<int>(std::min<std::uint64_t>(count + 1, INT32_MAX));
  std::vector<RowPiece> past = cells.Pieces(firstPast, std::max(extent - firstPast, 0));
  cells.SetSource(std::move(records));
  cells.SplicePieces(firstPast, 0, std::move(past));
  for (auto& [r, outside] : kept) {
    CellRow& row = cells.Row(r);
    if (!outside.Get(0).empty()) row.Set(0, outside.Get(0));
    for (int c = fieldCount + 1; c < outside.Width(); ++c) row.Set(c, outside.Stored(c));
  }
  changed_ = true;
}

void Change::SetColumnValues(int col, int rows, std::shared_ptr<const ConvertedColumn> values) {
  if (col < 1 || !values) return;
  KeepRowsPast(rows);
  KeepColumnMap();
  extraBytes_ += values->Bytes();
  std::vector<ColumnSource>& map = doc_.content_.cells.ColumnMap();
  if (map.size() <= static_cast<std::size_t>(col)) map.resize(static_cast<std::size_t>(col) + 1);
  map[static_cast<std::size_t>(col)].values = std::move(values);
  changed_ = true;
}

}  // namespace recedit
