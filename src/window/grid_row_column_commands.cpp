/*
 * Turns a selection of whole rows or columns into one insert or delete run through the command
 * runner, and passes header drags straight to the document's move functions.
 */
#include "grid_row_column_commands.h"

namespace recedit {

void RowColumnCommands::OnSelected(Command rows, Command columns) {
  if (grid_.EditorOpen()) return;
  const GridRect sel = grid_.Selection();
  Command command = nullptr;
  int first = 0;
  int count = 0;
  // Rows are tested first, so a selection of the whole grid acts on rows.
  if (grid_.SelectsWholeRows()) {
    command = rows;
    first = sel.top;
    // Both edges are included: rows 3 to 5 give 5 - 3 + 1 = 3.
    count = sel.bottom - sel.top + 1;
  } else if (grid_.SelectsWholeColumns()) {
    command = columns;
    first = sel.left;
    count = sel.right - sel.left + 1;
  }
  if (command) {
    runner_.Run([&] {
      if (command(document_, first, count) == CommandOutcome::Refused) platform_.Beep();
    });
    status_.ShowCurrentCell();
  }
  selection_.Collapse();
}

void RowColumnCommands::InsertSelected() { OnSelected(InsertRows, InsertColumns); }

void RowColumnCommands::DeleteSelected() { OnSelected(DeleteRows, DeleteColumns); }

void RowColumnCommands::MoveColumn(int fromIndex, int toIndex) {
  recedit::MoveColumn(document_, fromIndex, toIndex);
  status_.ShowCurrentCell();
}

void RowColumnCommands::MoveRow(int fromIndex, int toIndex) {
  recedit::MoveRow(document_, fromIndex, toIndex);
  status_.ShowCurrentCell();
}

}  // namespace recedit
