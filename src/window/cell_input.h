#pragma once

#include <string_view>

#include "document.h"
#include "grid_model.h"
#include "platform.h"

namespace recedit {

// Typing into a cell: the key filter of the in-place editor, and the check of every text the
// editor gives its cell, so that a cell only ever holds what its field can store.
class CellInput {
 public:
  CellInput(Document& document, GridModel& grid, Platform& platform)
      : document_(document), grid_(grid), platform_(platform) {}

  // A character typed into the current cell; false when it is refused (with a beep where the user
  // must hear of it). Every check judges the text as it will be once the key has replaced the
  // editor's selection.
  [[nodiscard]] bool KeyTyped(char key);
  // The editor gave cell (col, row) a new text: keeps what the field can hold.
  void TextEdited(int col, int row);

 private:
  Document& document_;
  GridModel& grid_;
  Platform& platform_;
};

}  // namespace recedit
