#include "sort_records.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "field_sort_key.h"
#include "file_column_bytes.h"
#include "read_failure_guard.h"

namespace recedit {

namespace {

// The order of the rows by one column read from the file's bytes (ForEachFileField), when the
// field's compact key alone orders it; nullopt otherwise, or when a record could not be read.
std::optional<std::vector<std::uint32_t>> OrderByFileBytes(const Document& document, int col,
                                                           SortDirection direction,
                                                           const Progress& progress) {
  const FieldDesc* field = document.FieldOfColumn(col);
  if (!field) return std::nullopt;
  const FieldSortKey key(*field, direction);
  if (!key.KeyOrdersAll()) return std::nullopt;
  const auto rows = static_cast<std::uint64_t>(document.RowCount() - 1);
  std::vector<KeyedIndex> items(rows);
  const bool read = ForEachFileField(document, col, progress, 0, 2 * rows,
                                     [&](int row, const std::uint8_t* bytes) {
                                       const auto i = static_cast<std::uint32_t>(row - 1);
                                       items[i] = {key.Of(bytes), i};
                                     });
  if (!read) return std::nullopt;
  RadixSort(items);
  std::vector<std::uint32_t> order(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) order[i] = items[i].index;
  return order;
}

}  // namespace

bool SortRecords(Document& document, const std::vector<int>& keyColumns, SortDirection direction,
                 const Progress& progress) {
  const int records = document.RowCount() - 1;
  if (records < 2 || keyColumns.empty()) return false;
  const auto count = static_cast<std::size_t>(records);
  const ReadFailureGuard failures(document);
  std::optional<std::vector<std::uint32_t>> fromBytes;
  if (keyColumns.size() == 1) {
    fromBytes = OrderByFileBytes(document, keyColumns[0], direction, progress);
    failures.Check();
  }
  std::vector<std::uint32_t> order;
  if (fromBytes) {
    order = std::move(*fromBytes);
  } else {
    RecordOrder sorter(count, keyColumns.size(), direction, progress);
    for (const int col : keyColumns) {
      sorter.AddKey(ValueOrder(document.FieldOfColumn(col)), [&](std::size_t i) {
        return document.RowAt(static_cast<int>(i) + 1).Get(col);
      });
    }
    failures.Check();
    order = sorter.Sort();
  }
  bool moved = false;
  for (std::size_t i = 0; i < count && !moved; ++i) moved = order[i] != i;
  if (!moved) return false;
  Change change(document, "sort");
  change.PermuteRows(1, std::move(order));
  change.Commit({1, 1, document.ColCount() - 1, records});
  return true;
}

}  // namespace recedit
