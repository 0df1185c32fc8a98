/*
 * Connects the grid and the document to the window's handlers, runs startup and closing, and keeps
 * the status panel in step with the current cell. A change of the document arrives at
 * DocumentChanged, which lets the grid follow first and then rewrites the panel. FormPaint opens
 * the command-line file once, on the first paint, and ConfirmSave decides whether changes may be
 * dropped. RunLong holds OnChanged back while work runs, then delivers one notification for all of
 * it.
 */
#include "main_form.h"

#include <filesystem>

#include "notice.h"

namespace recedit {

std::string UndoItemText(const Document& document) {
  return document.CanUndo() ? "&Undo " + document.UndoName() : "&Undo";
}

std::string RedoItemText(const Document& document) {
  return document.CanRedo() ? "&Redo " + document.RedoName() : "&Redo";
}

MainForm::MainForm(Platform& platformIn, std::string exePath, std::vector<std::string> args)
    : platform(platformIn),
      StringGrid1(document),
      exePath_(std::move(exePath)),
      args_(std::move(args)) {
  // The callbacks hold this form's address, so they are valid only while it lives; copying is
  // deleted.
  document.OnChanged = [this] { DocumentChanged(); };
  document.OnRowsChanged = [this](std::span<const RowChange> c, StepDirection d) {
    FollowRows(c, d);
  };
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
  StringGrid1.OnDocumentChanged = [this] { RefreshComparison(); };
  StringGrid1.ShadeOf = [this](int c, int r) { return ShadeOf(c, r); };
}

void MainForm::FormCreate() {
  AppDir = std::filesystem::path(exePath_).parent_path().string();
  // The empty test comes first because back() needs a character; a parent that is already "/" is
  // not doubled.
  if (AppDir.empty() || AppDir.back() != '/') AppDir += '/';
  ShowCurrentCellInfo();
  LoadSettings();
}

void MainForm::FormPaint() {
  if (StartupState != 0) return;
  // Set before ReadLayout, which may ask the user: a repaint during that question must not start
  // the sequence again.
  StartupState = 1;
  const bool withFile = !args_.empty() && !args_.front().empty();
  if (StartupLayout) {
    std::optional<AppliedLayout> layout = ReadLayout(StartupLayout->path, StartupLayout->options);
    if (layout && !withFile) (void)ApplyReadLayout(std::move(*layout));
    // With a file to open, the layout waits for it instead of going to the table now.
    if (layout && withFile) pendingLayout_ = std::move(layout);
  }
  if (!withFile) return;
  StartupState = 2;
  Open1Click();
  // Cleared so that the layout counts for this file alone.
  pendingLayout_.reset();
  StartupState = 1;
}

bool MainForm::FormCloseQuery() { return ConfirmSave() != Answer::Cancel; }

Answer MainForm::ConfirmSave() {
  if (!document.Modified()) return Answer::No;
  const Answer answer = platform.Ask("Data is modified. Save?", QuestionButtons::YesNoCancel);
  if (answer == Answer::Yes) {
    StartupState = 2;
    Saveas1Click();
    StartupState = 1;
    // A save that failed or was cancelled must not let the caller drop the changes.
    if (document.Modified()) return Answer::Cancel;
  }
  return answer;
}

void MainForm::StringGrid1SelectCell(int col, int row) {
  // Grid column and row 0 are headers, so cell (3, 5) shows field 2, record 4; header indexes
  // count as 0.
  ShowCellInfo(col > 0 ? col - 1 : 0, row > 0 ? row - 1 : 0);
}

// The current column's descriptor may have changed with the document, the current cell staying.
void MainForm::DocumentChanged() {
  StringGrid1.DocumentChanged();
  ShowCurrentCellInfo();
}

void MainForm::ShowCellInfo(int field, int record) {
  // The casts wrap at 65536: record 70000 shows as 4464, and -1 as 65535.
  std::string text = std::to_string(static_cast<std::uint16_t>(field)) + ":" +
                     std::to_string(static_cast<std::uint16_t>(record));
  const auto& fields = document.Fields();
  if (field >= 0 && static_cast<std::size_t>(field) < fields.size()) {
    const TFieldDesc& d = fields[static_cast<std::size_t>(field)];
    text += " " + TypeName(d.Type) + " " + std::to_string(d.Length) + " byte(s)";
    if (!d.Name.empty()) text += " " + d.Name;
  }
  platform.SetStatusText(1, text);
}

bool MainForm::RunLong(const std::string& title, const std::string& text,
                       const std::function<void(const Progress&)>& work) {
  // The work may run on another thread: the grid must not hear of changes half made.
  struct Quiet {
    MainForm& form;
    std::function<void()> listener;
    explicit Quiet(MainForm& f) : form(f), listener(std::move(f.document.OnChanged)) {
      // A moved-from std::function has an unspecified value, so the listener is emptied
      // explicitly.
      form.document.OnChanged = nullptr;
    }
    // Runs on success, cancellation and other exceptions alike, so the listener comes back and the
    // grid catches up.
    ~Quiet() {
      form.document.OnChanged = std::move(listener);
      form.DocumentChanged();
    }
  } quiet(*this);
  try {
    platform.RunWithProgress(title, text, work);
  } catch (const OperationCancelled&) {
    return false;
  }
  return true;
}

AskUser MainForm::Asker() {
  return [this](const std::string& text, QuestionButtons buttons) {
    return platform.Ask(text, buttons);
  };
}

}  // namespace recedit
