#include "cell_input.h"

#include <algorithm>

#include "cell_rules.h"
#include "field_codec.h"

namespace recedit {

namespace {

// The descriptor of data cell (col, row); null for header cells and columns without one.
const FieldDesc* DataCellDesc(const Document& document, int col, int row) {
  return row < 1 ? nullptr : document.FieldOfColumn(col);
}

// The in-place editor's selection; a closed editor opens with all of its text selected.
TextSpan EditorSelection(const GridModel& grid, Platform& platform, std::size_t textSize) {
  if (!grid.EditorOpen()) return {0, textSize};
  const auto inText = [textSize](int pos) {
    return static_cast<std::size_t>(std::clamp(pos, 0, static_cast<int>(textSize)));
  };
  const std::size_t end = inText(platform.GetEditorCaret());
  return {std::min(inText(platform.GetEditorSelectionStart()), end), end};
}

}  // namespace

bool CellInput::KeyTyped(char key) {
  const int col = grid_.Col();
  const int row = grid_.Row();
  if (col < 1 || row < 1 || key == '\b') return true;
  const FieldDesc* desc = DataCellDesc(document_, col, row);
  const FieldCodec* codec = desc ? CodecOf(*desc) : nullptr;
  if (!codec) return true;
  const std::string_view text = grid_.Cell(col, row);
  const KeyVerdict verdict =
      codec->CheckKey(text, EditorSelection(grid_, platform_, text.size()), key, desc->length);
  if (verdict.action == KeyVerdict::Action::RefuseWithBeep) platform_.Beep();
  if (verdict.action != KeyVerdict::Action::Take) return false;
  if (verdict.textBefore) {
    grid_.WriteEditedCell(*verdict.textBefore);
    platform_.SetEditorCaret(1);
  }
  return true;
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

  if (const FieldCodec* codec = CodecOf(*desc)) refused = codec->KeepEdit(text, desc->length);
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
