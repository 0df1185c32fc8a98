/*
 * Lets a test state a table, run the form's file commands on it and read the result back. Texts
 * and descriptors go straight into the form's document, while rows and counts are read through the
 * grid, whose row 0 and column 0 are headers, so data coordinates start at 1. Open and Save queue
 * a path as the file dialog's answer and then run the command that asks for it, so the answer must
 * be in place first.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "document_setup.h"
#include "form_fixture.h"
#include "opened_table.h"
#include "record_bytes.h"
#include "record_format.h"

namespace recedit::testing {

// A form with helpers for record files.
class RecordFileTest : public FormTest {
 protected:
  // fields columns with these descriptors and rows data rows.
  void SetLayout(const std::vector<FieldDesc>& fields, int rows) {
    ASSERT_TRUE(Resize(WritableDocument(*form), fields.size(), static_cast<std::size_t>(rows)));
    SetFieldDescs(WritableDocument(*form), fields);
  }
  // Columns past the end of texts keep what they held.
  void SetRow(int row, const std::vector<std::string>& texts) {
    for (std::size_t c = 0; c < texts.size(); ++c) {
      SetCellText(WritableDocument(*form), static_cast<int>(c) + 1, row, texts[c]);
    }
  }
  [[nodiscard]] std::vector<std::string> Row(int row) const {
    std::vector<std::string> texts;
    for (int c = 1; c < form->Grid().ColCount(); ++c) {
      texts.push_back(form->Grid().CellText(c, row));
    }
    return texts;
  }
  void Open(const std::string& path) {
    platform.fileDialogAnswers = {path};
    form->Files().OpenChosen();
  }
  // A table of these fields and rows: typed in, or opened from a file the rows were written to
  // (records.bin).
  void ShowTable(TableSource source, const std::vector<FieldDesc>& fields, const TableRows& rows) {
    // The fields go in before the file is opened, because a file without a header is read with the
    // fields the table has.
    SetLayout(fields, 1);
    if (source == TableSource::Opened) {
      MarkSaved(WritableDocument(*form));
      WriteRecords(Path("records.bin"), fields, rows);
      Open(Path("records.bin"));
      ASSERT_NE(form->Content().Source(), nullptr);
    } else {
      ASSERT_TRUE(Resize(WritableDocument(*form), fields.size(), rows.size()));
      FillCells(WritableDocument(*form), static_cast<int>(fields.size()),
                static_cast<int>(rows.size()), [&](int c, int r) {
                  // c and r count from 1, past the headers, and rows from 0: column 2 of row 1 is
                  // rows[0][1].
                  return rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
                });
    }
  }
  void Save(const std::string& path) {
    platform.fileDialogAnswers = {path};
    form->Files().SaveAs();
  }
  [[nodiscard]] std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : platform.messages) texts.push_back(m.text);
    return texts;
  }
  [[nodiscard]] int DataRows() const { return form->Grid().RowCount() - 1; }
  [[nodiscard]] int DataCols() const { return form->Grid().ColCount() - 1; }
};

}  // namespace recedit::testing
