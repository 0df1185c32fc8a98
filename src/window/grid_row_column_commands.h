#pragma once

#include "row_column_commands.h"
#include "selection_commands.h"
#include "window_command.h"

namespace recedit {

// The Row and Column menus' commands on the grid: inserting and deleting the selected whole rows
// or columns, and moving one by its header. Insert and delete do nothing while a cell is edited
// in place, leave the selection on the current cell, and end with its information shown.
class RowColumnCommands : private WindowCommand {
 public:
  RowColumnCommands(const CommandContext& context, SelectionCommands& selection)
      : WindowCommand(context), selection_(selection) {}

  // As many empty rows (or columns) as are selected, before the selected ones.
  void InsertSelected();
  void DeleteSelected();
  // The grid's drag of a header cell moved a column or row.
  void MoveColumn(int fromIndex, int toIndex);
  void MoveRow(int fromIndex, int toIndex);

 private:
  using Command = CommandOutcome (*)(Document&, int first, int count);
  // Runs the rows' command on selected whole rows, else the columns' on whole columns.
  void OnSelected(Command rows, Command columns);

  SelectionCommands& selection_;
};

}  // namespace recedit
