#include "sort_records.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>

#include "field_sort_key.h"
#include "file_column_bytes.h"
#include "read_failure_guard.h"
#include "text_arena.h"

namespace recedit {

namespace {

constexpr std::uint32_t kRowsPerReport = 1 << 16;
constexpr std::uint64_t kComparisonsPerReport = std::uint64_t{1} << 20;

// Sorts the data rows stably by one column: each row's key is read once, from the file's bytes
// where the row shows a record of the file (read in the file's order, whatever the rows' order)
// and from its cell text otherwise; the keys are radix-sorted, and only runs of equal keys that
// the key leaves undecided are compared by their values.
class ColumnSort {
 public:
  ColumnSort(const Document& document, int col, SortDirection direction,
             const ReadFailureGuard& failures, const Progress& progress, std::uint64_t& done,
             std::uint64_t total)
      : doc_(document),
        col_(col),
        key_(document.FieldOfColumn(col), direction),
        failures_(failures),
        progress_(progress),
        done_(done),
        total_(total) {}

  // Reorders order (data rows from 0) stably by the column.
  void Sort(std::vector<std::uint32_t>& order) {
    std::vector<std::uint64_t> keys = KeysOfRows();
    if (!anyText_ && key_.KeyOrdersAll()) {
      if (const std::optional<KeyPacking> packing = KeyPacking::Of(keys)) {
        SortPacked(keys, *packing, order);
        Report(order.size());
        return;
      }
    }
    std::vector<KeyedIndex> items(order.size());
    for (std::size_t j = 0; j < order.size(); ++j) items[j] = {keys[order[j]], order[j]};
    std::vector<std::uint64_t>().swap(keys);
    RadixSort(items);
    Report(order.size());
    BreakTies(items);
    for (std::size_t j = 0; j < order.size(); ++j) order[j] = items[j].index;
  }

 private:
  void Report(std::uint64_t units) {
    done_ += units;
    ReportProgress(progress_, done_, total_);
  }

  // Keys that order every row by themselves, packed with their rows into half the room.
  static void SortPacked(std::vector<std::uint64_t>& keys, const KeyPacking& packing,
                         std::vector<std::uint32_t>& order) {
    std::vector<std::uint64_t> items;
    bool inRowOrder = true;
    for (std::size_t j = 0; j < order.size() && inRowOrder; ++j) inRowOrder = order[j] == j;
    if (inRowOrder) {
      for (std::size_t j = 0; j < keys.size(); ++j) {
        keys[j] = packing.Packed(keys[j], static_cast<std::uint32_t>(j));
      }
      items.swap(keys);
    } else {
      items.resize(order.size());
      for (std::size_t j = 0; j < order.size(); ++j) {
        items[j] = packing.Packed(keys[order[j]], order[j]);
      }
    }
    RadixSortHigh(items, keys);
    for (std::size_t j = 0; j < order.size(); ++j) order[j] = static_cast<std::uint32_t>(items[j]);
  }

  // Every data row's key, at its row (from 0); fromText_ tells the keys of cell texts.
  std::vector<std::uint64_t> KeysOfRows() {
    const auto rows = static_cast<std::size_t>(doc_.RowCount() - 1);
    fromText_.assign(rows, false);
    anyText_ = false;
    // Filled as read, not cleared first: each page is touched once.
    std::vector<std::uint64_t> keys;
    keys.reserve(rows);
    // Rows that show the file's records in the file's order are read as they come.
    if (ForEachFileField(doc_, col_, progress_, done_, total_,
                         [&](int, const std::uint8_t* field) { keys.push_back(key_.Of(field)); })) {
      Report(rows);
      return keys;
    }
    failures_.Check();
    keys.resize(rows);
    const RowPlaces places = PlaceAllRows(doc_);
    ForEachPlacedField(
        doc_, col_, places.fileRecords, progress_, done_, total_,
        [&](std::uint32_t row, const std::uint8_t* field) { keys[row] = key_.Of(field); });
    for (const std::uint32_t row : places.others) {
      if (row % kRowsPerReport == 0) ReportProgress(progress_, done_ + row, total_);
      fromText_[row] = true;
      anyText_ = true;
      keys[row] = key_.OfText(doc_.RowAt(static_cast<int>(row) + 1).Get(col_));
    }
    // A record of the file read through its row shows empty when it could not be read.
    failures_.Check();
    Report(rows);
    return keys;
  }

  // Orders each run of equal keys that the key does not decide by the rows' values, which are
  // read once more for those rows only.
  void BreakTies(std::vector<KeyedIndex>& items) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::vector<std::uint32_t> tiedRows;  // from 1, run after run
    for (std::size_t first = 0; first < items.size();) {
      std::size_t last = first + 1;
      bool texts = fromText_[items[first].index];
      for (; last < items.size() && items[last].key == items[first].key; ++last) {
        texts = texts || fromText_[items[last].index];
      }
      if (last - first > 1 && (texts || !key_.KeyOrdersAll())) {
        runs.emplace_back(first, last);
        for (std::size_t k = first; k < last; ++k) tiedRows.push_back(items[k].index + 1);
      }
      first = last;
    }
    if (runs.empty()) return;

    TextArena arena;
    std::vector<FieldSortKey::Value> values(tiedRows.size());
    const RowPlaces places = PlaceRows(doc_, tiedRows);
    const FieldDesc* field = doc_.FieldOfColumn(col_);
    const std::size_t length = field ? field->length : 0;
    ForEachPlacedField(
        doc_, col_, places.fileRecords, progress_, done_, total_,
        [&](std::uint32_t place, const std::uint8_t* bytes) {
          values[place] = {arena.Keep({reinterpret_cast<const char*>(bytes), length}), false};
        });
    for (const std::uint32_t place : places.others) {
      values[place] = {arena.Keep(doc_.RowAt(static_cast<int>(tiedRows[place])).Get(col_)), true};
    }
    failures_.Check();

    std::uint64_t comparisons = 0;
    std::vector<std::uint32_t> run;  // places of tiedRows
    std::uint32_t place = 0;
    for (const auto& [first, last] : runs) {
      run.resize(last - first);
      std::iota(run.begin(), run.end(), place);
      std::stable_sort(run.begin(), run.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (++comparisons % kComparisonsPerReport == 0) ReportProgress(progress_, done_, total_);
        return key_.CompareTied(values[a], values[b]) < 0;
      });
      for (std::size_t k = 0; k < run.size(); ++k) items[first + k].index = tiedRows[run[k]] - 1;
      place += static_cast<std::uint32_t>(run.size());
    }
  }

  const Document& doc_;
  int col_;
  FieldSortKey key_;
  const ReadFailureGuard& failures_;
  const Progress& progress_;
  std::uint64_t& done_;
  std::uint64_t total_;
  std::vector<bool> fromText_;  // by row from 0
  bool anyText_ = false;
};

}  // namespace

bool SortRecords(Document& document, const std::vector<int>& keyColumns, SortDirection direction,
                 const Progress& progress) {
  const int records = document.RowCount() - 1;
  if (records < 2 || keyColumns.empty()) return false;
  const auto count = static_cast<std::size_t>(records);
  const ReadFailureGuard failures(document);
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), std::uint32_t{0});
  // Stable sorts by each key, the least significant first, order the rows by all of them.
  std::uint64_t done = 0;
  const std::uint64_t total = 2 * std::uint64_t{count} * keyColumns.size() + 1;
  for (auto col = keyColumns.rbegin(); col != keyColumns.rend(); ++col) {
    ColumnSort(document, *col, direction, failures, progress, done, total).Sort(order);
  }
  ReportProgress(progress, total, total);
  bool moved = false;
  for (std::size_t i = 0; i < count && !moved; ++i) moved = order[i] != i;
  if (!moved) return false;
  Change change(document, "sort");
  change.PermuteRows(1, std::move(order));
  change.Commit({1, 1, document.ColCount() - 1, records});
  return true;
}

}  // namespace recedit
