#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor_window.h"

namespace recedit::testing {

// Everything a command may change in the table: counts, descriptors, Modified, and the texts of
// every cell up to a margin beyond the table (texts outside it must survive too).
struct TableSnapshot {
  int colCount = 0;
  int rowCount = 0;
  std::vector<FieldDesc> descs;
  bool modified = false;
  std::vector<std::vector<std::string>> texts;  // by row, then column
};

inline TableSnapshot Snapshot(const EditorWindow& form, int cols, int rows) {
  TableSnapshot s{form.Grid().ColCount(),
                  form.Grid().RowCount(),
                  form.Content().Fields(),
                  form.Content().Modified(),
                  {}};
  for (int r = 0; r < rows; ++r) {
    auto& line = s.texts.emplace_back();
    for (int c = 0; c < cols; ++c) line.push_back(form.Grid().CellText(c, r));
  }
  return s;
}

inline TableSnapshot Snapshot(const EditorWindow& form) {
  return Snapshot(form, form.Grid().ColCount() + 3, form.Grid().RowCount() + 3);
}

inline void ExpectSameTable(const TableSnapshot& expected, const TableSnapshot& actual) {
  EXPECT_EQ(expected.colCount, actual.colCount);
  EXPECT_EQ(expected.rowCount, actual.rowCount);
  EXPECT_EQ(expected.descs, actual.descs);
  EXPECT_EQ(expected.modified, actual.modified);
  const std::size_t rows = std::min(expected.texts.size(), actual.texts.size());
  for (std::size_t r = 0; r < rows; ++r)
    EXPECT_EQ(expected.texts[r], actual.texts[r]) << "row " << r;
}

}  // namespace recedit::testing
