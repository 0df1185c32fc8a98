/*
 * Builds the main form, connects the grid's events to its handlers and guards unsaved changes. The
 * first paint opens the file named on the command line, and StartupState keeps later paints from
 * repeating that. ConfirmSave runs before closing and opening, and a Cancel from it stops the
 * caller.
 */
#include "main_form.h"

#include <filesystem>

namespace recedit {

MainForm::MainForm(Platform& platformIn, std::string exePath, std::vector<std::string> args)
    : platform(platformIn),
      table(StringGrid1, platformIn),
      exePath_(std::move(exePath)),
      args_(std::move(args)) {
  // The handlers capture this, so the form must stay at its address while the grid can raise
  // events.
  StringGrid1.OnSelectCell = [this](int c, int r) { StringGrid1SelectCell(c, r); };
  StringGrid1.OnSetEditText = [this](int c, int r, const std::string& v) {
    StringGrid1SetEditText(c, r, v);
  };
  StringGrid1.OnKeyDown = [this](std::uint16_t key, ShiftState s) { StringGrid1KeyDown(key, s); };
  StringGrid1.OnKeyPress = [this](char& key) { StringGrid1KeyPress(key); };
  StringGrid1.OnColumnMoved = [this](int from, int to) { StringGrid1ColumnMoved(from, to); };
  StringGrid1.OnRowMoved = [this](int from, int to) { StringGrid1RowMoved(from, to); };
  StringGrid1.OnMouseUp = [this](std::optional<GridCell> c) { StringGrid1MouseUp(c); };
  StringGrid1.OnMouseMove = [this](std::optional<GridCell> c) { StringGrid1MouseMove(c); };
}

void MainForm::FormCreate() {
  AppDir = std::filesystem::path(exePath_).parent_path().string();
  if (AppDir.empty() || AppDir.back() != '/') AppDir += '/';
  table.NumberHeaders();
  // Failure shrinks the grid to a single header cell, so the selection commands find no data cell.
  if (table.AllocFieldDescs(static_cast<std::size_t>(StringGrid1.ColCount() - 1))) {
    table.ShowCellInfo(StringGrid1.Col() - 1, StringGrid1.Row() - 1);
  } else {
    StringGrid1.SetRowCount(1);
    StringGrid1.SetColCount(1);
  }
  LoadSettings();
}

void MainForm::FormPaint() {
  if (StartupState != 0) return;
  StartupState = 1;
  if (args_.empty() || args_.front().empty()) return;
  // State 2 keeps the reader from showing its file dialog, so the name comes from the arguments.
  StartupState = 2;
  Open1Click();
  StartupState = 1;
}

bool MainForm::FormCloseQuery() { return ConfirmSave() != Answer::Cancel; }

Answer MainForm::ConfirmSave() {
  if (!table.Modified) return Answer::No;
  const Answer answer = platform.Ask("Data is modified. Save?", QuestionButtons::YesNoCancel);
  if (answer == Answer::Yes) {
    StartupState = 2;
    Saveas1Click();
    StartupState = 1;
    // A save that failed or was cancelled must not let the caller drop the changes.
    if (table.Modified) return Answer::Cancel;
  }
  return answer;
}

// Header cells fall back to index 0 instead of -1, so column 0, row 3 reports column 0, row 2.
void MainForm::StringGrid1SelectCell(int col, int row) {
  table.ShowCellInfo(col > 0 ? col - 1 : 0, row > 0 ? row - 1 : 0);
}

}  // namespace recedit
