#pragma once

#include <string>

#include "document.h"
#include "grid_model.h"
#include "platform.h"

namespace recedit {

// The window's status bar: panel 0 carries messages, panel 1 the current cell's information.
class StatusBar {
 public:
  StatusBar(Platform& platform, const Document& document, const GridModel& grid)
      : platform_(platform), document_(document), grid_(grid) {}

  // Width of the message panel for a status bar of barWidth pixels.
  [[nodiscard]] static int MessagePanelWidth(int barWidth) { return barWidth / 2; }

  void ShowMessage(const std::string& text);
  // "field:record TypeName Length byte(s)", the field's name after it; both numbers as 16-bit
  // values.
  void ShowCellInfo(int field, int record);
  void ShowCurrentCell() { ShowCellInfo(grid_.Col() - 1, grid_.Row() - 1); }
  // The grid made cell (col, row) the current one; a header cell counts as the first data cell.
  void ShowSelectedCell(int col, int row);
  // The data cell that panel 1 names: the current cell as the user was told of it, which a
  // selection (leaving the grid's current cell at its far corner) does not move.
  [[nodiscard]] GridCell ShownCell() const { return shown_; }

 private:
  Platform& platform_;
  const Document& document_;
  const GridModel& grid_;
  GridCell shown_{1, 1};
};

}  // namespace recedit
