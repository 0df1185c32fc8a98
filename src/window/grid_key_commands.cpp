/*
 * Maps the grid's keys to commands through one table built in the constructor. KeyDown finds the
 * first binding for the key and its modifiers, runs it, and then collapses the selection if no
 * modifier is held. The bindings capture this object and references to the command objects, so
 * those must outlive it and it must stay where it was built.
 */
#include "grid_key_commands.h"

namespace recedit {

GridKeyCommands::GridKeyCommands(GridModel& grid, ClipboardCommands& clipboard,
                                 RowColumnCommands& rowsColumns, SelectionCommands& selection)
    : grid_(grid),
      selection_(selection),
      bindings_{
          {GridKey::Return, Modifiers::Any, false, [this] { NextRow(); }},
          {GridKey::Delete, Modifiers::None, true,
           [&rowsColumns] { rowsColumns.DeleteSelected(); }},
          {GridKey::Delete, Modifiers::Shift, true, [&clipboard] { clipboard.Cut(); }},
          {GridKey::Delete, Modifiers::Ctrl, true, [&clipboard] { clipboard.Clear(); }},
          {GridKey::Insert, Modifiers::None, true,
           [&rowsColumns] { rowsColumns.InsertSelected(); }},
          {GridKey::Insert, Modifiers::Shift, true, [&clipboard] { clipboard.Paste(); }},
          {GridKey::Insert, Modifiers::Ctrl, true, [&clipboard] { clipboard.Copy(); }},
      } {}

GridKeyCommands::Modifiers GridKeyCommands::ClassOf(ShiftState s) {
  // Alt, or Ctrl and Shift together, are Other.
  if (s.alt) return Modifiers::Other;
  if (s.shift) return s.ctrl ? Modifiers::Other : Modifiers::Shift;
  return s.ctrl ? Modifiers::Ctrl : Modifiers::None;
}

const GridKeyCommands::Binding* GridKeyCommands::Find(GridKey key, ShiftState shift) const {
  const Modifiers held = ClassOf(shift);
  for (const Binding& b : bindings_) {
    if (b.key == key && (b.modifiers == held || b.modifiers == Modifiers::Any)) return &b;
  }
  // No binding is a normal result: KeyDown then runs no command but may still collapse the
  // selection.
  return nullptr;
}

void GridKeyCommands::KeyDown(GridKey key, ShiftState shift) {
  if (const Binding* binding = Find(key, shift)) {
    // Leaves before the collapse below, so a key meant for the editor does not touch the
    // selection.
    if (binding->editorKey && grid_.EditorOpen()) return;
    binding->command();
  }
  if (ClassOf(shift) == Modifiers::None) selection_.Collapse();
}

void GridKeyCommands::NextRow() {
  // On the last row the current cell stays where it is.
  if (grid_.Row() + 1 < grid_.RowCount()) grid_.SetRow(grid_.Row() + 1);
}

}  // namespace recedit
