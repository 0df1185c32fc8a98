#include "editor_window.h"

#include <filesystem>

namespace recedit {

EditorWindow::EditorWindow(Platform& platformIn, std::string exePath, std::vector<std::string> args)
    : platform_(platformIn),
      grid_(document_),
      status_(platform_, document_, grid_),
      runner_(platform_, document_),
      settings_(platform_),
      context_{document_, grid_, platform_, runner_, status_},
      cellInput_(document_, grid_, platform_),
      selection_(grid_, status_),
      clipboard_(context_),
      rowsColumns_(context_, selection_),
      history_(document_, grid_, selection_),
      keys_(grid_, clipboard_, rowsColumns_, selection_),
      search_(context_),
      layouts_(context_),
      files_(context_, settings_, layouts_),
      guesses_(context_, layouts_, files_),
      compare_(context_, settings_, layouts_),
      dataView_(context_),
      menus_(document_, grid_, clipboard_),
      exePath_(std::move(exePath)),
      args_(std::move(args)) {
  // The current column's descriptor may have changed with the document, the current cell
  // staying.
  document_.onChanged = [this] {
    grid_.DocumentChanged();
    status_.ShowCurrentCell();
  };
  document_.onRowsChanged = [this](std::span<const RowChange> changes, StepDirection direction) {
    compare_.FollowRows(changes, direction);
  };
  grid_.onSelectCell = [this](int col, int row) { status_.ShowSelectedCell(col, row); };
  grid_.onSetEditText = [this](int col, int row, const std::string&) {
    cellInput_.TextEdited(col, row);
  };
  grid_.onKeyDown = [this](GridKey key, ShiftState shift) { keys_.KeyDown(key, shift); };
  grid_.keyFilter = [this](char key) { return cellInput_.KeyTyped(key); };
  grid_.onColumnMoved = [this](int from, int to) { rowsColumns_.MoveColumn(from, to); };
  grid_.onRowMoved = [this](int from, int to) { rowsColumns_.MoveRow(from, to); };
  grid_.onMouseUp = [this](std::optional<GridCell> cell) { selection_.HeaderReleased(cell); };
  grid_.onMouseMove = [this](std::optional<GridCell> cell) {
    selection_.ShowHint(cell, compare_.comparison ? &*compare_.comparison : nullptr);
  };
  grid_.onDocumentChanged = [this] { compare_.RefreshComparison(); };
  grid_.shadeOf = [this](int col, int row) { return compare_.ShadeOf(col, row); };
}

void EditorWindow::Start() {
  std::string& dir = settings_.appDir;
  dir = std::filesystem::path(exePath_).parent_path().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  status_.ShowCurrentCell();
  settings_.Load();
}

void EditorWindow::OpenStartupFile() {
  if (startupFileDone_) return;
  startupFileDone_ = true;
  std::optional<AppliedLayout> layout;
  if (layouts_.startup) {
    layout = layouts_.Read(layouts_.startup->path, layouts_.startup->options);
    // Read without the layout it was named with, the file would show garbage: the user was
    // told why the layout failed, and nothing opens.
    if (!layout) return;
  }
  if (args_.empty() || args_.front().empty()) {
    if (layout) (void)layouts_.ApplyRead(std::move(*layout));
    return;
  }
  files_.OpenCommandLineFile(args_.front(), std::move(layout));
}

bool EditorWindow::CanClose() { return files_.ConfirmSave() != Answer::Cancel; }

TableSizeDialog EditorWindow::NewTableSizeDialog() {
  return TableSizeDialog(document_, grid_, platform_, runner_);
}

ColumnTypeDialog EditorWindow::NewColumnTypeDialog() {
  return ColumnTypeDialog(document_, grid_, runner_, status_);
}

DisplayFormatDialogLogic EditorWindow::NewDisplayFormatDialog() {
  return {document_, grid_, runner_, status_};
}

void EditorWindow::SetReadFailureReport(std::function<void()> report) {
  document_.onReadFailure = std::move(report);
}

}  // namespace recedit
