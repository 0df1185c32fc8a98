#pragma once

#include "document.h"
#include "grid_model.h"
#include "selection_commands.h"

namespace recedit {

// Undo and redo; each selects the cells its step touched.
class HistoryCommands {
 public:
  HistoryCommands(Document& document, GridModel& grid, SelectionCommands& selection)
      : document_(document), grid_(grid), selection_(selection) {}

  // In the in-place editor, undo abandons the edit: the cell gets back the text it had.
  void Undo();
  // Commits an edit in progress first; with nothing to redo, an open editor stays open.
  void Redo();

 private:
  Document& document_;
  GridModel& grid_;
  SelectionCommands& selection_;
};

}  // namespace recedit
