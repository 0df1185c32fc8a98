#pragma once

#include <string_view>
#include <vector>

#include "document.h"
#include "exception.h"
#include "table_shape.h"

namespace recedit::testing {

// Test set-up through the document's one write path; each call is a step of its own. Layout
// changes (descriptors, size) leave an unmodified document unmodified, as a table that was
// shaped before its file was opened.
template <class Step>
void KeepingSavePoint(Document& document, Step step) {
  const bool saved = !document.Modified();
  step();
  if (saved) document.MarkSaved(document.FileName());
}

inline void SetCellText(Document& document, int col, int row, std::string_view text) {
  Change change(document, "test");
  change.SetCell(col, row, text);
  change.Commit({col, row, col, row});
}

inline void SetFieldDesc(Document& document, std::size_t index, FieldDesc field) {
  KeepingSavePoint(document, [&] {
    Change change(document, "test");
    change.SetField(index, field);
    change.Commit({});
  });
}

inline void SetFieldDescs(Document& document, std::vector<FieldDesc> fields) {
  KeepingSavePoint(document, [&] {
    Change change(document, "test");
    change.SetFields(std::move(fields));
    change.Commit({});
  });
}

// Writes text(col, row) into every data cell of fields x records, in one step.
template <class Text>
void FillCells(Document& document, int fields, int records, Text text) {
  Change change(document, "test");
  for (int r = 1; r <= records; ++r) {
    for (int c = 1; c <= fields; ++c) change.SetCell(c, r, text(c, r));
  }
  change.Commit({1, 1, fields, records});
}

// The table size command; false when the table refused it.
inline bool Resize(Document& document, std::size_t fields, std::size_t records) {
  try {
    KeepingSavePoint(document, [&] { SetTableSize(document, fields, records); });
    return true;
  } catch (const CommandRefused&) {
    return false;
  }
}

// The content now counts as saved.
inline void MarkSaved(Document& document) { document.MarkSaved(document.FileName()); }

// A change far outside the table, where no test looks.
inline void MakeModified(Document& document) { SetCellText(document, 30000, 30000, "x"); }

inline std::string DefaultText(const Document& document, int field) {
  const FieldDesc* desc = document.FieldOfColumn(field + 1);
  return desc ? DefaultCellText(*desc) : "";
}

}  // namespace recedit::testing
