#pragma once

#include <string>

#include "clipboard_commands.h"
#include "document.h"
#include "grid_model.h"

namespace recedit {

// The texts of the undo and redo items: "&Undo typing", or "&Undo" when there is nothing.
[[nodiscard]] std::string UndoItemText(const Document& document);
[[nodiscard]] std::string RedoItemText(const Document& document);

// Which menu items can run, as the last opening of their menu found it. A menu's shortcut asks
// the same question first.
class MenuState {
 public:
  MenuState(const Document& document, const GridModel& grid, ClipboardCommands& clipboard)
      : document_(document), grid_(grid), clipboard_(clipboard) {}

  bool save = true;
  bool undo = false;
  bool redo = false;
  bool paste = true;
  bool insertColumns = true;
  bool deleteColumns = true;
  bool columnType = true;
  bool insertRows = true;
  bool deleteRows = true;

  // File: Save needs a current file.
  void FileMenuOpening();
  // Edit: Paste needs text on the clipboard; Undo an edit in place or a step, Redo a step.
  void EditMenuOpening();
  // Column: its commands need whole columns selected.
  void ColumnMenuOpening();
  // Row: its commands need whole rows selected.
  void RowMenuOpening();

 private:
  const Document& document_;
  const GridModel& grid_;
  ClipboardCommands& clipboard_;
};

}  // namespace recedit
