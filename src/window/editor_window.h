#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cell_input.h"
#include "clipboard_commands.h"
#include "column_type_dialog_logic.h"
#include "command_runner.h"
#include "comparison_commands.h"
#include "data_view_commands.h"
#include "display_format_dialog_logic.h"
#include "document.h"
#include "file_commands.h"
#include "format_settings.h"
#include "grid_key_commands.h"
#include "grid_model.h"
#include "grid_row_column_commands.h"
#include "guess_commands.h"
#include "history_commands.h"
#include "layout_commands.h"
#include "menu_state.h"
#include "platform.h"
#include "search_commands.h"
#include "selection_commands.h"
#include "status_bar.h"
#include "table_size_dialog_logic.h"

namespace recedit {

// The main window without a screen: the document, the grid that shows it, and the commands on
// them, each of which the widget window calls directly. The grid's events reach their commands
// here; start-up and closing are the window's own.
class EditorWindow {
 public:
  // exePath: the running executable; args: the command-line arguments after the program name.
  EditorWindow(Platform& platform, std::string exePath, std::vector<std::string> args);
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  [[nodiscard]] Platform& Host() { return platform_; }
  // What the window shows. Every change goes through the commands below.
  [[nodiscard]] const Document& Content() const { return document_; }
  [[nodiscard]] GridModel& Grid() { return grid_; }
  [[nodiscard]] const GridModel& Grid() const { return grid_; }
  [[nodiscard]] StatusBar& Status() { return status_; }
  [[nodiscard]] CommandRunner& Runner() { return runner_; }
  [[nodiscard]] FormatSettings& Settings() { return settings_; }
  [[nodiscard]] CommandContext& Context() { return context_; }
  [[nodiscard]] CellInput& Input() { return cellInput_; }
  [[nodiscard]] SelectionCommands& Selection() { return selection_; }
  [[nodiscard]] ClipboardCommands& Clipboard() { return clipboard_; }
  [[nodiscard]] RowColumnCommands& RowsColumns() { return rowsColumns_; }
  [[nodiscard]] HistoryCommands& UndoRedo() { return history_; }
  [[nodiscard]] GridKeyCommands& Keys() { return keys_; }
  [[nodiscard]] SearchCommands& Search() { return search_; }
  [[nodiscard]] LayoutCommands& Layouts() { return layouts_; }
  [[nodiscard]] FileCommands& Files() { return files_; }
  [[nodiscard]] GuessCommands& Guesses() { return guesses_; }
  [[nodiscard]] ComparisonCommands& Compare() { return compare_; }
  [[nodiscard]] DataViewCommands& DataView() { return dataView_; }
  [[nodiscard]] MenuState& Menus() { return menus_; }

  // The logic of the dialogs that change the table's shape and a column's type.
  [[nodiscard]] TableSizeDialog NewTableSizeDialog();
  [[nodiscard]] ColumnTypeDialog NewColumnTypeDialog();
  // The logic of Column › Display as….
  [[nodiscard]] DisplayFormatDialogLogic NewDisplayFormatDialog();
  // Called when a record can no longer be read, maybe on a worker thread while painting.
  void SetReadFailureReport(std::function<void()> report);

  // Once the window exists: the settings file is read and the current cell shown.
  void Start();
  // Once, when the window is first shown: the command line's layout, then its file.
  void OpenStartupFile();
  [[nodiscard]] bool StartupFileDone() const { return startupFileDone_; }
  // False when the window must stay open: the user kept the changes that a save did not take.
  [[nodiscard]] bool CanClose();

 private:
  friend struct EditorWindowInternals;  // tests: the document itself

  Platform& platform_;
  Document document_;
  GridModel grid_;
  StatusBar status_;
  CommandRunner runner_;
  FormatSettings settings_;
  CommandContext context_;
  CellInput cellInput_;
  SelectionCommands selection_;
  ClipboardCommands clipboard_;
  RowColumnCommands rowsColumns_;
  HistoryCommands history_;
  GridKeyCommands keys_;
  SearchCommands search_;
  LayoutCommands layouts_;
  FileCommands files_;
  GuessCommands guesses_;
  ComparisonCommands compare_;
  DataViewCommands dataView_;
  MenuState menus_;
  std::string exePath_;
  std::vector<std::string> args_;
  bool startupFileDone_ = false;
};

}  // namespace recedit
