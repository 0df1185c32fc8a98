#include "sort_records.h"

#include <cstdint>
#include <utility>

#include "read_failure_guard.h"

namespace recedit {

bool SortRecords(Document& document, const std::vector<int>& keyColumns, SortDirection direction,
                 const Progress& progress) {
  const int records = document.RowCount() - 1;
  if (records < 2 || keyColumns.empty()) return false;
  const auto count = static_cast<std::size_t>(records);
  const ReadFailureGuard failures(document);
  std::vector<std::uint32_t> order;
  {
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
