/*
 * Works out which menu items are enabled from the document, the grid's selection and the
 * clipboard, each time a menu opens; the flags keep their values until then.
 */
#include "menu_state.h"

namespace recedit {

std::string UndoItemText(const Document& document) {
  return document.CanUndo() ? "&Undo " + document.UndoName() : "&Undo";
}

std::string RedoItemText(const Document& document) {
  return document.CanRedo() ? "&Redo " + document.RedoName() : "&Redo";
}

void MenuState::FileMenuOpening() { save = !document_.FileName().empty(); }

void MenuState::EditMenuOpening() {
  paste = clipboard_.CanPaste();
  // An open editor enables Undo even without a step; UndoItemText then stays plain "&Undo".
  undo = document_.CanUndo() || grid_.EditorOpen();
  redo = document_.CanRedo();
}

void MenuState::ColumnMenuOpening() {
  const bool wholeColumns = grid_.SelectsWholeColumns();
  insertColumns = wholeColumns;
  deleteColumns = wholeColumns;
  columnType = wholeColumns;
}

void MenuState::RowMenuOpening() {
  const bool wholeRows = grid_.SelectsWholeRows();
  insertRows = wholeRows;
  deleteRows = wholeRows;
}

}  // namespace recedit
