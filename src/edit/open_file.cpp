#include "open_file.h"

#include <utility>

#include "table_shape.h"

namespace recedit {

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
    const std::uint64_t records = content.records ? content.records->Count() : 0;
    if (content.records) change.OpenRecords(std::move(content.records));
    if (records > content.recordCount) {
      ResizeTable(change, document.Fields().size(), static_cast<std::size_t>(records));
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
