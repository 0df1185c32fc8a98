/*
 * Builds the window's parts, connects the grid's and the document's events to them, and handles
 * start-up and closing. Edits reach the comparison in two stages: row changes are noted as they
 * happen, and the grid's document event later takes them in.
 */
#include "editor_window.h"

#include <filesystem>

namespace recedit {

// Members are initialized in the order the class declares them, so a part must be declared after
// those its constructor is given: context after the five it gathers, files after settings and
// layouts. The handlers capture this, so the window must stay at one address.
EditorWindow::EditorWindow(Platform& platformIn, std::string exePath, std::vector<std::string> args)
    : platform(platformIn),
      grid(document),
      status(platform, document, grid),
      runner(platform, document),
      settings(platform),
      context{document, grid, platform, runner, status},
      cellInput(document, grid, platform),
      selection(grid, status),
      clipboard(context),
      rowsColumns(context, selection),
      history(document, grid, selection),
      keys(grid, clipboard, rowsColumns, selection),
      search(context),
      layouts(context),
      files(context, settings, layouts),
      guesses(context, layouts, files),
      compare(context, settings, layouts),
      dataView(context),
      menus(document, grid, clipboard),
      exePath_(std::move(exePath)),
      args_(std::move(args)) {
  // The current column's descriptor may have changed with the document, the current cell
  // staying.
  document.onChanged = [this] {
    grid.DocumentChanged();
    status.ShowCurrentCell();
  };
  document.onRowsChanged = [this](std::span<const RowChange> changes, StepDirection direction) {
    compare.FollowRows(changes, direction);
  };
  grid.onSelectCell = [this](int col, int row) { status.ShowSelectedCell(col, row); };
  grid.onSetEditText = [this](int col, int row, const std::string&) {
    cellInput.TextEdited(col, row);
  };
  grid.onKeyDown = [this](GridKey key, ShiftState shift) { keys.KeyDown(key, shift); };
  grid.keyFilter = [this](char key) { return cellInput.KeyTyped(key); };
  grid.onColumnMoved = [this](int from, int to) { rowsColumns.MoveColumn(from, to); };
  grid.onRowMoved = [this](int from, int to) { rowsColumns.MoveRow(from, to); };
  grid.onMouseUp = [this](std::optional<GridCell> cell) { selection.HeaderReleased(cell); };
  // The hint gets a null pointer while no comparison is held.
  grid.onMouseMove = [this](std::optional<GridCell> cell) {
    selection.ShowHint(cell, compare.comparison ? &*compare.comparison : nullptr);
  };
  grid.onDocumentChanged = [this] { compare.RefreshComparison(); };
  grid.shadeOf = [this](int col, int row) { return compare.ShadeOf(col, row); };
}

void EditorWindow::Start() {
  std::string& dir = settings.appDir;
  // "/opt/recedit/bin/recedit" gives "/opt/recedit/bin/"; a parent of "/" already ends in a slash
  // and stays as it is.
  dir = std::filesystem::path(exePath_).parent_path().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  status.ShowCurrentCell();
  settings.Load();
}

void EditorWindow::OpenStartupFile() {
  if (startupFileDone_) return;
  // Set before any work, so a call made while this one still runs, or after it failed, does
  // nothing.
  startupFileDone_ = true;
  std::optional<AppliedLayout> layout;
  if (layouts.startup) {
    layout = layouts.Read(layouts.startup->path, layouts.startup->options);
    // Read without the layout it was named with, the file would show garbage: the user was
    // told why the layout failed, and nothing opens.
    if (!layout) return;
  }
  // An empty first argument counts as no file; a layout that was read is then still applied, on
  // its own.
  if (args_.empty() || args_.front().empty()) {
    if (layout) (void)layouts.ApplyRead(std::move(*layout));
    return;
  }
  files.OpenCommandLineFile(args_.front(), std::move(layout));
}

// An unmodified document answers No without a question, so the window closes at once. A save that
// failed or was cancelled comes back as Cancel and keeps it open.
bool EditorWindow::CanClose() { return files.ConfirmSave() != Answer::Cancel; }

}  // namespace recedit
