#include <algorithm>

#include "cell_rules.h"
#include "field_codec.h"
#include "field_types.h"
#include "main_form.h"

namespace recedit {

namespace {

// The descriptor of data cell (col, row); null for header cells and columns without one.
const TFieldDesc* DataCellDesc(const Document& document, int col, int row) {
  return row < 1 ? nullptr : document.FieldOfColumn(col);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A lone default "0" of a newer number type gives way to the first key that starts a value.
bool ReplacesLoneZero(const FieldTypeInfo& type, std::string_view text, char key) {
  if (text != "0" || type.kind == FieldKind::Bytes) return false;
  if (type.kind == FieldKind::Float) return key != '.' && key != 'e' && key != 'E';
  return IsDigit(key) || key == '-';
}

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
  if (const TFieldDesc* desc = DataCellDesc(document, col, row)) {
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
        StringGrid1.WriteEditedCell(std::string(text.substr(1)));
        platform.SetEditorCaret(1);
      } else {
        std::string candidate(text);
        candidate.insert(EditorCaret(*this, candidate.size()), 1, key);
        if (FitCellText(candidate, ftUnsigned, desc->Length, false)) {
          platform.Beep();
          key = 0;
        }
      }
    } else if (desc->Type != ftUnsigned && key != '\b') {
      TypedKeyPress(*desc, text, key);
    }
  }
}

void MainForm::TypedKeyPress(const TFieldDesc& desc, std::string_view text, char& key) {
  const FieldTypeInfo* type = FindFieldType(desc.Type);
  if (!type) return;
  std::string candidate(text);
  const bool replace = ReplacesLoneZero(*type, text, key);
  // A closed editor opens with all of its text selected, which the key then replaces.
  if (replace || !StringGrid1.EditorOpen()) candidate.clear();
  candidate.insert(EditorCaret(*this, candidate.size()), 1, key);
  if (!TypedPrefixAllowed(*type, candidate, desc.Length)) {
    platform.Beep();
    key = 0;
    return;
  }
  if (replace) {
    // As with unsigned cells: the key takes the zero's place and the caret goes after it.
    StringGrid1.WriteEditedCell(std::string());
    platform.SetEditorCaret(1);
  }
}

void MainForm::StringGrid1SetEditText(int col, int row, const std::string&) {
  const TFieldDesc* desc = DataCellDesc(document, col, row);
  if (!desc) return;
  const bool editing = StringGrid1.EditorOpen();
  const int caret =
      editing ? static_cast<int>(EditorCaret(*this, StringGrid1.Cell(col, row).size())) : 0;
  std::string text = StringGrid1.CellText(col, row);
  bool refused = false;

  if (desc->Type == ftUnsigned) {
    // A text can reach the editor without the key filter (its own menu's paste): keep only what
    // typing could have given, so that the cell shows what the file gets.
    const std::size_t before = text.size();
    std::erase_if(text, [](char c) { return !IsDigit(c); });
    refused = text.size() != before;
    const std::size_t digit = text.find_first_not_of('0');
    text = digit == std::string::npos ? std::string("0") : text.substr(digit);
    // Digits that would overflow the field are cut from the end, as typing could not add them.
    while (text.size() > 1 && !DigitsFitUnsigned(text, desc->Length)) {
      text.pop_back();
      refused = true;
    }
  } else if (const FieldTypeInfo* type = FindFieldType(desc->Type);
             type && desc->Type != ftAsciiz) {
    refused = KeepTypedEdit(*type, text, desc->Length);
  } else if (FitCellText(text, desc->Type, desc->Length, true)) {
    refused = true;
  }
  if (refused) platform.Beep();
  if (text == StringGrid1.Cell(col, row)) return;
  StringGrid1.WriteEditedCell(text);
  // Writing the edited cell selected all of the editor's text; a closed editor has no caret.
  if (editing) platform.SetEditorCaret(caret);
}

}  // namespace recedit
