#include "find_replace.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cell_rules.h"
#include "change.h"
#include "field_codec.h"
#include "formatted_codec.h"
#include "integer_field.h"

namespace recedit {

namespace {

// Cells between two progress reports: often enough to stop at once, rarely enough to cost nothing.
constexpr std::uint64_t kReportEvery = 4096;

// What a search reads in each column and what a replacement writes there: the cells' texts, or
// with raw values the numbers beneath the texts of formatted columns.
class SearchedTexts {
 public:
  // The data columns [first, last] are looked up once; others as they come.
  SearchedTexts(const Document& document, bool raw, int first, int last)
      : doc_(document), raw_(raw), first_(std::max(first, 1)) {
    const int end = std::min(last, document.ColCount() - 1);
    for (int col = first_; col <= end; ++col) columns_.push_back(Describe(col));
  }

  // The text the search sees for text, a cell's of column col: a view of text or of buf.
  [[nodiscard]] std::string_view Seen(int col, std::string_view text,
                                      char (&buf)[kIntegerTextRoom]) const {
    const FieldCodec* shown = ColumnAt(col).formatted;
    if (!shown) return text;
    const auto value = shown->IntegerOf(text);
    return value ? FormatInteger(*value, buf) : text;
  }
  // What a data cell of column col holds for a search's result; nullopt when it refuses it.
  [[nodiscard]] std::optional<std::string> Held(int col, std::string_view result) const {
    const Column column = ColumnAt(col);
    if (!column.desc) return std::string(result);
    // A number written under a formatted text: its "#" form reads as the number in any format.
    if (column.formatted && !result.empty()) {
      if (!ParseInteger(result)) return std::nullopt;
      return AcceptedCellText(*column.desc, "#" + std::string(result));
    }
    return AcceptedCellText(*column.desc, result);
  }
  // Puts held into a data cell that holds another text, as one of many cells of change.
  void Write(Change& change, int col, int row, std::string_view held) const {
    // Only a bit range's cell needs what SetCell does beyond writing into the row.
    if (ColumnAt(col).keepsUnitBytes) {
      change.SetCell(col, row, held);
    } else {
      change.WritableRow(row).Set(col, held);
    }
  }

 private:
  struct Column {
    const FieldDesc* desc = nullptr;
    const FieldCodec* formatted = nullptr;  // with raw values, a formatted column's codec
    bool keepsUnitBytes = false;
  };
  [[nodiscard]] Column Describe(int col) const {
    Column column{doc_.FieldOfColumn(col)};
    if (!column.desc) return column;
    const FieldCodec* codec = raw_ ? CodecOf(*column.desc) : nullptr;
    if (codec && codec != CodecOf(column.desc->type)) column.formatted = codec;
    column.keepsUnitBytes = CellKeepsUnitBytes(*column.desc);
    return column;
  }
  [[nodiscard]] Column ColumnAt(int col) const {
    const auto at = static_cast<std::size_t>(col - first_);
    return col >= first_ && at < columns_.size() ? columns_[at] : Describe(col);
  }

  const Document& doc_;
  bool raw_;
  int first_;
  std::vector<Column> columns_;
};

// The data cells within a scope, numbered in reading order: index i is row 1 + i / width, column
// first + i % width.
class CellScan {
 public:
  CellScan(const Document& document, const CellMatcher& matcher, ColumnScope scope,
           const Progress& progress)
      : doc_(document),
        matcher_(matcher),
        texts_(document, matcher.Options().rawValues, scope.first, scope.last),
        progress_(progress) {
    first_ = std::max(scope.first, 1);
    width_ = std::max(std::min(scope.last, document.ColCount() - 1) - first_ + 1, 0);
    rows_ = std::max(document.RowCount() - 1, 0);
    count_ = std::int64_t{width_} * rows_;
    // Rows from the extent on are empty: one look decides them all.
    extent_ = matcher.Matches({}) ? document.RowCount() : std::min(document.RowExtent(), rows_ + 1);
  }

  [[nodiscard]] std::int64_t Count() const { return count_; }
  [[nodiscard]] GridCell CellAt(std::int64_t i) const {
    return {first_ + static_cast<int>(i % width_), 1 + static_cast<int>(i / width_)};
  }

  // Index of the first cell after from in reading order (Count() when none).
  [[nodiscard]] std::int64_t After(GridCell from) const {
    if (from.row < 1) return 0;
    if (from.row > rows_) return count_;
    const std::int64_t rowStart = std::int64_t{from.row - 1} * width_;
    if (from.col < first_) return rowStart;
    if (from.col >= first_ + width_ - 1) return rowStart + width_;
    return rowStart + (from.col - first_) + 1;
  }
  // Index of the last cell before from in reading order (-1 when none).
  [[nodiscard]] std::int64_t Before(GridCell from) const {
    if (from.row < 1) return -1;
    if (from.row > rows_) return count_ - 1;
    const std::int64_t rowStart = std::int64_t{from.row - 1} * width_;
    if (from.col <= first_) return rowStart - 1;
    if (from.col > first_ + width_ - 1) return rowStart + width_ - 1;
    return rowStart + (from.col - first_) - 1;
  }

  // The first match in [lo, hi), or -1.
  std::int64_t Forward(std::int64_t lo, std::int64_t hi) {
    std::int64_t i = lo;
    while (i < hi) {
      const int row = 1 + static_cast<int>(i / width_);
      if (row >= extent_) {
        Advance(hi - i);
        break;
      }
      const std::int64_t rowBase = std::int64_t{row - 1} * width_;
      const std::int64_t end = std::min(hi, rowBase + width_);
      const CellRow& cells = doc_.RowAt(row);
      for (std::int64_t j = i; j < end; ++j) {
        if (Matches(cells, first_ + static_cast<int>(j - rowBase))) return j;
      }
      Advance(end - i);
      i = end;
    }
    return -1;
  }

  // The last match in [lo, hi], or -1.
  std::int64_t Backward(std::int64_t hi, std::int64_t lo) {
    std::int64_t i = hi;
    while (i >= lo) {
      const int row = 1 + static_cast<int>(i / width_);
      const std::int64_t rowBase = std::int64_t{row - 1} * width_;
      const std::int64_t start = std::max(lo, rowBase);
      if (row >= extent_) {
        const std::int64_t next = std::min(start, std::int64_t{extent_ - 1} * width_) - 1;
        Advance(i - next);
        i = next;
        continue;
      }
      const CellRow& cells = doc_.RowAt(row);
      for (std::int64_t j = i; j >= start; --j) {
        if (Matches(cells, first_ + static_cast<int>(j - rowBase))) return j;
      }
      Advance(i - start + 1);
      i = start - 1;
    }
    return -1;
  }

 private:
  [[nodiscard]] bool Matches(const CellRow& cells, int col) const {
    char buf[kIntegerTextRoom];
    return matcher_.Matches(texts_.Seen(col, cells.Get(col), buf));
  }
  void Advance(std::int64_t cells) {
    done_ += static_cast<std::uint64_t>(cells);
    if (done_ < nextReport_) return;
    nextReport_ = done_ + kReportEvery;
    ReportProgress(progress_, done_, static_cast<std::uint64_t>(count_));
  }

  const Document& doc_;
  const CellMatcher& matcher_;
  const SearchedTexts texts_;
  const Progress& progress_;
  int first_ = 1;
  int width_ = 0;
  int rows_ = 0;
  int extent_ = 0;
  std::int64_t count_ = 0;
  std::uint64_t done_ = 0;
  std::uint64_t nextReport_ = kReportEvery;
};

}  // namespace

ColumnScope AllDataColumns(const Document& document) { return {1, document.ColCount() - 1}; }

std::optional<FoundCell> FindCell(const Document& document, const CellMatcher& matcher,
                                  GridCell from, SearchDirection direction, ColumnScope scope,
                                  const Progress& progress) {
  CellScan scan(document, matcher, scope, progress);
  const std::int64_t count = scan.Count();
  if (count == 0) return std::nullopt;
  std::int64_t hit = -1;
  bool wrapped = false;
  if (direction == SearchDirection::Forward) {
    const std::int64_t start = scan.After(from);
    hit = scan.Forward(start, count);
    if (hit < 0) {
      wrapped = true;
      hit = scan.Forward(0, start);
    }
  } else {
    const std::int64_t start = scan.Before(from);
    hit = scan.Backward(start, 0);
    if (hit < 0) {
      wrapped = true;
      hit = scan.Backward(count - 1, start + 1);
    }
  }
  if (hit < 0) return std::nullopt;
  return FoundCell{scan.CellAt(hit), wrapped};
}

ReplaceOutcome ReplaceInCell(Document& document, const CellReplacer& replacer, GridCell cell) {
  const SearchedTexts texts(document, replacer.Matcher().Options().rawValues, cell.col, cell.col);
  char buf[kIntegerTextRoom];
  std::string result;
  if (!replacer.Apply(texts.Seen(cell.col, document.Cell(cell.col, cell.row), buf), result)) {
    return ReplaceOutcome::NoMatch;
  }
  const auto held = texts.Held(cell.col, result);
  if (!held) return ReplaceOutcome::DoesNotFit;
  Change change(document, "replace");
  change.SetCell(cell.col, cell.row, *held);
  change.Commit({cell.col, cell.row, cell.col, cell.row});
  return ReplaceOutcome::Replaced;
}

ReplaceCounts ReplaceAll(Document& document, const CellReplacer& replacer, ColumnScope scope,
                         const Progress& progress) {
  const int first = std::max(scope.first, 1);
  const int last = std::min(scope.last, document.ColCount() - 1);
  const int rows = document.RowCount() - 1;
  ReplaceCounts counts;
  if (first > last || rows < 1) return counts;
  // Rows from the extent on are empty: when an empty cell does not match, none of them can.
  const int rowEnd =
      replacer.Matcher().Matches({}) ? rows : std::min(document.RowExtent() - 1, rows);
  const auto width = static_cast<std::uint64_t>(last - first + 1);
  const std::uint64_t total = width * static_cast<std::uint64_t>(rows);

  const SearchedTexts texts(document, replacer.Matcher().Options().rawValues, first, last);
  Change change(document, "replace");
  GridRect touched{last, rows, first, 1};
  char buf[kIntegerTextRoom];
  std::string result;
  std::uint64_t nextReport = kReportEvery;
  for (int row = 1; row <= rowEnd; ++row) {
    for (int col = first; col <= last; ++col) {
      const std::string_view text = document.RowAt(row).Get(col);
      if (!replacer.Apply(texts.Seen(col, text, buf), result)) continue;
      const auto held = texts.Held(col, result);
      if (!held) {
        ++counts.left;
        continue;
      }
      ++counts.replaced;
      if (*held == text) continue;
      texts.Write(change, col, row, *held);
      touched = {std::min(touched.left, col), std::min(touched.top, row),
                 std::max(touched.right, col), std::max(touched.bottom, row)};
    }
    const std::uint64_t done = width * static_cast<std::uint64_t>(row);
    if (done >= nextReport) {
      nextReport = done + kReportEvery;
      ReportProgress(progress, done, total);
    }
  }
  change.Commit(touched);
  return counts;
}

}  // namespace recedit
