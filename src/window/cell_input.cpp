#include "cell_input.h"

#include <algorithm>

#include "cell_rules.h"
#include "field_codec.h"
#include "field_types.h"

namespace recedit {

namespace {

// The descriptor of data cell (col, row); null for header cells and columns without one.
const FieldDesc* DataCellDesc(const Document& document, int col, int row) {
  return row < 1 ? nullptr : document.FieldOfColumn(col);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A lone default "0" of a newer number type gives way to the first key that starts a value.
bool ReplacesLoneZero(const FieldTypeInfo& type, std::string_view text, char key) {
  if (text != "0") return false;
  if (type.kind == FieldKind::Float) return key != '.' && key != 'e' && key != 'E';
  return type.kind == FieldKind::Integer && (IsDigit(key) || key == '-');
}

// The part of the edited text that a typed key replaces: [start, end).
struct TextSpan {
  std::size_t start;
  std::size_t end;
  [[nodiscard]] bool Empty() const { return start == end; }
};

// The in-place editor's selection; a closed editor opens with all of its text selected.
TextSpan EditorSelection(const GridModel& grid, Platform& platform, std::size_t textSize) {
  if (!grid.EditorOpen()) return {0, textSize};
  const auto inText = [textSize](int pos) {
    return static_cast<std::size_t>(std::clamp(pos, 0, static_cast<int>(textSize)));
  };
  const std::size_t end = inText(platform.GetEditorCaret());
  return {std::min(inText(platform.GetEditorSelectionStart()), end), end};
}

// The text as it will be once key has replaced the selection.
std::string WithKey(std::string_view text, TextSpan selection, char key) {
  std::string result(text);
  result.replace(selection.start, selection.end - selection.start, 1, key);
  return result;
}

}  // namespace

void CellInput::KeyTyped(char& key) {
  const int col = grid_.Col();
  const int row = grid_.Row();
  if (col < 1 || row < 1 || key == '\b') return;
  const FieldDesc* desc = DataCellDesc(document_, col, row);
  if (!desc) return;
  const std::string_view text = grid_.Cell(col, row);
  if (desc->Type != FieldType::Unsigned) {
    TypedKeyPress(*desc, text, key);
    return;
  }
  if (!IsDigit(key)) {
    key = 0;
    return;
  }
  const TextSpan selection = EditorSelection(grid_, platform_, text.size());
  if (!text.empty() && text.front() == '0' && (selection.Empty() || selection.start > 0)) {
    // The digit replaces the lone zero: the editor selects all of the shortened text and the
    // digit goes in its place. The caret belongs after the digit even when it stood before the
    // zero, or the next digit typed would go in front.
    grid_.WriteEditedCell(std::string(text.substr(1)));
    platform_.SetEditorCaret(1);
  } else if (std::string candidate = WithKey(text, selection, key);
             FitCellText(candidate, FieldType::Unsigned, desc->Length, false)) {
    platform_.Beep();
    key = 0;
  }
}

void CellInput::TypedKeyPress(const FieldDesc& desc, std::string_view text, char& key) {
  const FieldTypeInfo* type = FindFieldType(desc.Type);
  if (!type) return;
  const TextSpan selection = EditorSelection(grid_, platform_, text.size());
  // A selection over the zero is replaced by the key anyway.
  const bool replace = selection.Empty() && ReplacesLoneZero(*type, text, key);
  if (!TypedPrefixAllowed(*type, replace ? std::string(1, key) : WithKey(text, selection, key),
                          desc.Length)) {
    platform_.Beep();
    key = 0;
    return;
  }
  if (replace) {
    // As with unsigned cells: the key takes the zero's place and the caret goes after it.
    grid_.WriteEditedCell(std::string());
    platform_.SetEditorCaret(1);
  }
}

void CellInput::TextEdited(int col, int row) {
  const FieldDesc* desc = DataCellDesc(document_, col, row);
  if (!desc) return;
  const bool editing = grid_.EditorOpen();
  const int caret =
      editing ? static_cast<int>(EditorSelection(grid_, platform_, grid_.Cell(col, row).size()).end)
              : 0;
  std::string text = grid_.CellText(col, row);
  bool refused = false;

  if (desc->Type == FieldType::Unsigned) {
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
             type && desc->Type != FieldType::Asciiz) {
    refused = KeepTypedEdit(*type, text, desc->Length);
  } else if (FitCellText(text, desc->Type, desc->Length, true)) {
    refused = true;
  }
  if (refused) platform_.Beep();
  // An edit ends with the text of the bytes a save writes; an edit that changed nothing (or was
  // cancelled) leaves the cell alone.
  if (!editing && text != grid_.EditStartText()) text = FinishedCellText(*desc, text);
  if (text == grid_.Cell(col, row)) return;
  grid_.WriteEditedCell(text);
  // Writing the edited cell selected all of the editor's text; a closed editor has no caret.
  if (editing) platform_.SetEditorCaret(caret);
}

}  // namespace recedit
