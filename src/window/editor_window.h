#pragma once

#include <string>
#include <vector>

#include "cell_input.h"
#include "clipboard_commands.h"
#include "command_runner.h"
#include "comparison_commands.h"
#include "data_view_commands.h"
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

  Platform& platform;
  Document document;
  GridModel grid;
  StatusBar status;
  CommandRunner runner;
  FormatSettings settings;
  CommandContext context;
  CellInput cellInput;
  SelectionCommands selection;
  ClipboardCommands clipboard;
  RowColumnCommands rowsColumns;
  HistoryCommands history;
  GridKeyCommands keys;
  SearchCommands search;
  LayoutCommands layouts;
  FileCommands files;
  GuessCommands guesses;
  ComparisonCommands compare;
  DataViewCommands dataView;
  MenuState menus;

  // Once the window exists: the settings file is read and the current cell shown.
  void Start();
  // Once, when the window is first shown: the command line's layout, then its file.
  void OpenStartupFile();
  [[nodiscard]] bool StartupFileDone() const { return startupFileDone_; }
  // False when the window must stay open: the user kept the changes that a save did not take.
  [[nodiscard]] bool CanClose();

 private:
  std::string exePath_;
  std::vector<std::string> args_;
  bool startupFileDone_ = false;
};

}  // namespace recedit
