#include "sort_records.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "field_sort_key.h"
#include "read_failure_guard.h"
#include "record_layout.h"
#include "record_source.h"

namespace recedit {

namespace {

constexpr int kRowsPerReport = 1 << 16;

// The order of the rows by one column read from the file's bytes: when every row shows a record
// of the file, mostly in runs in the file's order (an unsorted file), the column shows its field as
// the file holds it and the field's compact key alone orders it. nullopt otherwise, or when a
// record could not be read (the caller's ReadFailureGuard then tells).
std::optional<std::vector<std::uint32_t>> OrderByFileBytes(const Document& document, int col,
                                                           SortDirection direction,
                                                           const Progress& progress) {
  const int rows = document.RowCount() - 1;
  if (!document.ShowsFileLayout() || !document.FileRecordOf(1)) return std::nullopt;
  const FieldSortKey key(*document.FieldOfColumn(col), direction);
  if (!key.KeyOrdersAll()) return std::nullopt;
  const StoredRecords& source = *document.Source();
  const auto size = static_cast<std::size_t>(source.RecordSize());
  const std::size_t offset = LayoutOf(document.Fields()).fields[col - 1].offset;
  const int perRead = static_cast<int>(std::max<std::uint64_t>(1, kRecordBlockBytes / size));
  // Rows scattered over the file would be read a record at a time: the texts do better then.
  const int mostReads = 1 + rows / 64;
  std::vector<KeyedIndex> items(static_cast<std::size_t>(rows));
  std::vector<std::uint8_t> block;
  int reads = 0;
  for (int r = 1; r <= rows;) {
    const std::optional<std::uint64_t> first = document.FileRecordOf(r);
    if (!first || ++reads > mostReads) return std::nullopt;
    const int n = document.FileRecordRun(r, std::min(perRead, rows - r + 1));
    block.resize(static_cast<std::size_t>(n) * size);
    if (!source.Copy(*first, static_cast<std::uint64_t>(n), block.data())) return std::nullopt;
    for (int k = 0; k < n; ++k) {
      const auto row = static_cast<std::uint32_t>(r - 1 + k);
      items[row] = {key.Of(block.data() + static_cast<std::size_t>(k) * size + offset), row};
    }
    if ((r - 1) / kRowsPerReport != (r - 1 + n) / kRowsPerReport) {
      ReportProgress(progress, static_cast<std::uint64_t>(r), 2 * static_cast<std::uint64_t>(rows));
    }
    r += n;
  }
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
