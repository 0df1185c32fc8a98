#include "open_file.h"

#include <utility>

#include "table_shape.h"

namespace recedit {

namespace {

// The decoded record takes the row's place; what the row holds outside the fields (its number,
// texts beyond the table) stays.
CellRow Merged(CellRow record, const CellRow& old, int fieldCount) {
  if (!old.Get(0).empty()) record.Set(0, old.Get(0));
  for (int c = fieldCount + 1; c < old.Width(); ++c) record.Set(c, old.Stored(c));
  return record;
}

}  // namespace

void ApplyRecordFile(Document& document, RecordFileContent& content, const std::string& path) {
  if (!content.reshaped) return;
  // A table that changed shape without its records keeps the modified state it had.
  const bool saved = content.loaded || !document.Modified();
  try {
    // Nothing of the old table is kept for undo: the history starts anew.
    Change change(document, "open", false);
    ResizeTable(change, content.fieldCount, content.recordCount);
    if (content.fields) change.SetFields(std::move(*content.fields));
    change.SetOuterBytes(std::move(content.leading), std::move(content.trailing));
    const auto fieldCount = static_cast<int>(document.Fields().size());
    int row = 1;
    for (CellRow& record : content.records) {
      change.ReplaceRow(row, Merged(std::move(record), document.RowAt(row), fieldCount));
      ++row;
    }
    content.records.clear();
    if (static_cast<std::size_t>(row - 1) > content.recordCount) {
      ResizeTable(change, document.Fields().size(), static_cast<std::size_t>(row - 1));
    } else {
      change.NumberHeaders();
    }
    change.Commit({});
  } catch (...) {
    document.ClearHistory(false);  // the steps recorded no longer fit what the table holds
    throw;
  }
  document.ClearHistory(saved);
  if (content.loaded) document.MarkSaved(path);
}

}  // namespace recedit
