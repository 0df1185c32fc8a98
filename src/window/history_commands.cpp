/*
 * Steps the document back or forward and passes the touched cells to the selection; a step that
 * returns nothing leaves the selection alone.
 */
#include "history_commands.h"

namespace recedit {

void HistoryCommands::Undo() {
  if (grid_.EditorOpen()) {
    grid_.CancelEditor();
    return;
  }
  if (const auto touched = document_.Undo()) selection_.SelectTouched(*touched);
}

void HistoryCommands::Redo() {
  if (!document_.CanRedo()) return;
  if (grid_.EditorOpen()) grid_.HideEditor();
  if (const auto touched = document_.Redo()) selection_.SelectTouched(*touched);
}

}  // namespace recedit
