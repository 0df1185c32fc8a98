#pragma once

#include <functional>
#include <vector>

#include "clipboard_commands.h"
#include "grid_model.h"
#include "grid_row_column_commands.h"
#include "grid_types.h"
#include "selection_commands.h"

namespace recedit {

// The keys of the grid that run commands, in one table. Any key pressed without a modifier
// leaves the selection on the current cell.
class GridKeyCommands {
 public:
  GridKeyCommands(GridModel& grid, ClipboardCommands& clipboard, RowColumnCommands& rowsColumns,
                  SelectionCommands& selection);

  // Raised before the grid's own handling of the key.
  void KeyDown(GridKey key, ShiftState shift);

 private:
  // The modifier classes of the table; Any matches each of them.
  enum class Modifiers { None, Shift, Ctrl, Other, Any };
  struct Binding {
    GridKey key;
    Modifiers modifiers;
    // The key belongs to the in-place editor while it is open.
    bool editorKey;
    std::function<void()> command;
  };

  [[nodiscard]] static Modifiers ClassOf(ShiftState shift);
  [[nodiscard]] const Binding* Find(GridKey key, ShiftState shift) const;
  void NextRow();

  GridModel& grid_;
  SelectionCommands& selection_;
  std::vector<Binding> bindings_;
};

}  // namespace recedit
