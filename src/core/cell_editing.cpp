#include <algorithm>

#include "cell_rules.h"
#include "main_form.h"

namespace recedit {

namespace {

// The descriptor of data cell (col, row); null for header cells and columns without one.
const TFieldDesc* DataCellDesc(const TableModel& table, int col, int row) {
  if (col < 1 || row < 1 || static_cast<std::size_t>(col - 1) >= table.FieldDescs.size()) {
    return nullptr;
  }
  return &table.FieldDescs[col - 1];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The caret in the edited text; a closed editor opens with all of the text selected, which puts
// the selection's end after the last character.
std::size_t EditorCaret(MainForm& form, std::size_t textSize) {
  if (!form.StringGrid1.EditorOpen()) return textSize;
  return static_cast<std::size_t>(
      std::clamp(form.platform.GetEditorCaret(), 0, static_cast<int>(textSize)));
}

}  // namespace

void MainForm::StringGrid1KeyPress(char& key) {
  const int col = StringGrid1.Col();
  const int row = StringGrid1.Row();
  if (col < 1 || row < 1) return;
  if (const TFieldDesc* desc = DataCellDesc(table, col, row)) {
    const std::string_view text = StringGrid1.Cell(col, row);
    if (desc->Type == ftAsciiz) {
      if (key != '\b' && text.size() + 1 >= desc->Length) {
        platform.Beep();
        key = 0;
      }
    } else if (desc->Type == ftUnsigned && key != '\b') {
      if (!IsDigit(key)) {
        key = 0;
      } else if (!text.empty() && text.front() == '0') {
        // The digit replaces the lone zero: the editor selects all of the shortened text and
        // the digit goes in its place. The caret belongs after the digit even when it stood
        // before the zero, or the next digit typed would go in front.
        StringGrid1.SetCell(col, row, std::string(text.substr(1)));
        platform.SetEditorCaret(1);
      } else {
        std::string candidate(text);
        candidate.insert(EditorCaret(*this, candidate.size()), 1, key);
        if (FitCellText(candidate, ftUnsigned, desc->Length, false, &platform)) key = 0;
      }
    }
  }
  if (key != 0) table.Modified = true;
}

void MainForm::StringGrid1SetEditText(int col, int row, const std::string&) {
  const TFieldDesc* desc = DataCellDesc(table, col, row);
  if (!desc) return;
  const bool editing = StringGrid1.EditorOpen();
  // The editor's text changed the cell, also when no key brought the change (a paste from the
  // editor's own menu), which the key filter never sees.
  if (editing) table.Modified = true;
  const int caret =
      editing ? static_cast<int>(EditorCaret(*this, StringGrid1.Cell(col, row).size())) : 0;
  bool stored = false;

  if (desc->Type == ftUnsigned) {
    const std::string_view text = StringGrid1.Cell(col, row);
    std::size_t zeros = 0;
    while (zeros + 1 < text.size() && text[zeros] == '0') ++zeros;
    if (zeros > 0) {
      table.SetCell(col, row, std::string(text.substr(zeros)));
      stored = true;
    } else if (text.empty()) {
      table.SetCell(col, row, "0");
      stored = true;
    }
  }

  std::string fitted = StringGrid1.CellText(col, row);
  if (FitCellText(fitted, desc->Type, desc->Length, true, &platform)) {
    table.SetCell(col, row, fitted);
    stored = true;
  }
  // Writing the edited cell selected all of the editor's text; a closed editor has no caret.
  if (stored && editing) platform.SetEditorCaret(caret);
}

}  // namespace recedit
