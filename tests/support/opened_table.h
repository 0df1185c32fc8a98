#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "cell_store.h"
#include "document.h"
#include "document_setup.h"
#include "one_row_cache.h"
#include "open_file.h"
#include "record_bytes.h"
#include "record_file.h"

namespace recedit::testing {

using TableRows = std::vector<std::vector<std::string>>;

// Where a test table's texts come from: typed into the document cell by cell, or the records of
// a file on disk opened as the editor opens one (decoded only when read).
enum class TableSource { Typed, Opened };

inline std::string SourceName(TableSource source) {
  return source == TableSource::Typed ? "Typed" : "Opened";
}

// Writes rows, each encoded as a save writes it, as a record file without a header at path.
inline void WriteRecords(const std::string& path, const std::vector<FieldDesc>& fields,
                         const TableRows& rows) {
  WriteFile(path, EncodedRecords(fields, rows));
}

// Opens the header-less record file at path, whose records have these fields, into document
// through the reader and the open the editor use: unmodified, without history, named path.
inline void OpenRecordFile(Document& document, const std::string& path,
                           const std::vector<FieldDesc>& fields) {
  {
    // A file without a field table is read with the table's fields, as the window reads it.
    Change layout(document, "layout", false);
    layout.SetFields(fields);
    layout.Commit({});
  }
  RecordFileContent content = ReadRecordFile(path, HeaderItems{}, fields, 0);
  ASSERT_TRUE(content.loaded) << path << ": " << content.failure.value_or("");
  ApplyRecordFile(document, content, path);
  ASSERT_NE(document.Source(), nullptr);
}

// Gives an empty document a table of these fields and rows, from source: typed, or written to
// path and opened from there. Either way the table is unmodified, without history.
inline void MakeTable(Document& document, TableSource source, const std::vector<FieldDesc>& fields,
                      const TableRows& rows, const std::string& path) {
  if (source == TableSource::Opened) {
    WriteRecords(path, fields, rows);
    OpenRecordFile(document, path, fields);
    return;
  }
  {
    Change change(document, "type", false);
    change.SetSize(static_cast<int>(fields.size()) + 1, static_cast<int>(rows.size()) + 1);
    change.SetFields(fields);
    change.NumberHeaders();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        change.SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, rows[r][c]);
      }
    }
    change.Commit({});
  }
  document.ClearHistory(true);
}

// Every cell of the table and a margin of two beyond it, headers included, row by row.
inline TableRows AllCells(const Document& document) {
  TableRows texts;
  for (int r = 0; r < document.RowCount() + 2; ++r) {
    auto& line = texts.emplace_back();
    for (int c = 0; c < document.ColCount() + 2; ++c) line.emplace_back(document.Cell(c, r));
  }
  return texts;
}

// The same cells, or the first rows that differ.
inline ::testing::AssertionResult SameCells(const TableRows& actual, const TableRows& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << actual.size() << " rows against " << expected.size();
  int shown = 0;
  for (std::size_t r = 0; r < std::min(actual.size(), expected.size()) && shown < 3; ++r) {
    if (actual[r] == expected[r]) continue;
    ++shown;
    failure << "\nrow " << r << ":";
    for (const auto& text : actual[r]) failure << " [" << text << "]";
    failure << "\n  expected:";
    for (const auto& text : expected[r]) failure << " [" << text << "]";
  }
  return failure;
}

// The texts of data column col, row 1 on.
inline std::vector<std::string> ColumnTexts(const Document& document, int col) {
  std::vector<std::string> texts;
  for (int r = 1; r < document.RowCount(); ++r) texts.emplace_back(document.Cell(col, r));
  return texts;
}

}  // namespace recedit::testing
