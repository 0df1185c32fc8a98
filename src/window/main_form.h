#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "column_report.h"
#include "c_header_layout.h"
#include "document.h"
#include "file_identity.h"
#include "grid_model.h"
#include "platform.h"
#include "record_file.h"
#include "record_format.h"
#include "record_order.h"
#include "search_request.h"
#include "table_comparison.h"

namespace recedit {

// Which menu items the last menu-opening handler enabled.
struct MenuEnabling {
  bool Paste1 = true;
  bool Insert1 = true;
  bool Delete1 = true;
  bool Size2 = true;
  bool Insert2 = true;
  bool Delete2 = true;
  bool Undo1 = false;
  bool Redo1 = false;
  bool Save1 = true;
};

// The texts of the undo and redo items: "&Undo typing", or "&Undo" when there is nothing.
[[nodiscard]] std::string UndoItemText(const Document& document);
[[nodiscard]] std::string RedoItemText(const Document& document);

// The main window's state and the logic of its handlers, without a screen. The widget window
// forwards each event here; every handler keeps the name it has in the window.
class MainForm {
 public:
  // exePath: the running executable; args: the command-line arguments after the program name.
  MainForm(Platform& platform, std::string exePath, std::vector<std::string> args);
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  Platform& platform;
  Document document;
  GridModel StringGrid1;
  TRecordFormat RecordFormat;
  MenuEnabling menus;

  std::string AppDir;  // the executable's directory, with a trailing separator
  // 0 before the first paint, 1 normally, 2 while the program opens or saves without a dialog.
  std::uint8_t StartupState = 0;
  // File names of the open and save dialogs; the open dialog's is the current file name.
  std::string OpenDialogFileName;
  std::string SaveDialogFileName;
  // Called with the file's name after each open or save that succeeded.
  std::function<void(const std::string&)> OnFileDone;

  // Window.
  void FormCreate();
  void FormPaint();
  // Width of status panel 0 for a status bar of barWidth pixels.
  [[nodiscard]] static int StatusPanel0Width(int barWidth) { return barWidth / 2; }
  // false when the window must stay open.
  [[nodiscard]] bool FormCloseQuery();
  // Asks before changes are lost; Yes saves. Cancel when the user cancels or the save failed.
  [[nodiscard]] Answer ConfirmSave();
  void StringGrid1SelectCell(int col, int row);
  // Status panel 1: "field:record TypeName Length byte(s)"; both numbers as 16-bit values.
  void ShowCellInfo(int field, int record);
  void ShowCurrentCellInfo() { ShowCellInfo(StringGrid1.Col() - 1, StringGrid1.Row() - 1); }
  [[nodiscard]] const std::vector<std::string>& Arguments() const { return args_; }

  // In-place editing.
  void StringGrid1KeyPress(char& key);
  void StringGrid1SetEditText(int col, int row, const std::string& value);

  // Grid commands.
  void StringGrid1KeyDown(std::uint16_t key, ShiftState shift);
  void Cut1Click();
  void Copy1Click();
  void Paste1Click();
  void Clear1Click();
  void Undo1Click();
  void Redo1Click();
  void Insert1Click();
  void Delete1Click();
  void Select1Click();
  void Select2Click();
  void Select3Click();
  void StringGrid1MouseUp(std::optional<GridCell> cell);
  void StringGrid1MouseMove(std::optional<GridCell> cell);
  void StringGrid1ColumnMoved(int fromIndex, int toIndex);
  void StringGrid1RowMoved(int fromIndex, int toIndex);
  void Edit1Click();
  void Constructor1Click();
  void Row1Click();
  void CollapseSelection();
  void ClearSelection();
  // Selects the cells a step touched, as far as the table still has them.
  void SelectTouched(GridRect touched);

  // Clipboard. Only Paste looks at it: Paste is disabled (without a box) when the clipboard is
  // known to hold no text or an empty one.
  [[nodiscard]] bool CanPaste();
  // The text a paste reads in each of its passes. A clipboard that cannot be read ends the paste
  // as a refusal; one without text ends it with a beep.
  [[nodiscard]] std::string ReadClipboardText();
  void PasteClipboardText();
  void CopySelection();
  void CutSelection();

  // Tells the user that records of the open file could no longer be read (the file changed on
  // disk); the document raises OnReadFailure for it.
  void ReportReadFailure();

  // Record files.
  void Open1Click();
  void Saveas1Click();
  // Enables Save1 when there is a current file (the open dialog's file name).
  void File1Click();
  // Writes the current file without a dialog, as Saveas1Click does; nothing without one.
  void Save1Click();
  // Opens path as Open1Click does once its dialog is answered, the save question first. False
  // when that question was cancelled and nothing was tried.
  [[nodiscard]] bool OpenFile(const std::string& path);

  // Find, replace and go to; searches start from the current cell. The last search is kept for
  // F3 and Shift+F3.
  std::optional<SearchRequest> LastSearch;
  // Makes the next match the current cell; false when nothing matched or the request was
  // refused, which the user was told.
  bool FindMatch(const SearchRequest& request, SearchDirection direction);
  // Replaces in the current cell when it matches, then finds the next match.
  void ReplaceAndFindNext(const SearchRequest& request, const std::string& replacement);
  // Replaces in every cell of the table (or the request's columns) as one step, then says how
  // many cells changed and how many did not fit.
  void ReplaceAllMatches(const SearchRequest& request, const std::string& replacement);
  // F3 and Shift+F3: false when there was no search yet, so the window opens Find instead.
  [[nodiscard]] bool RepeatSearch(SearchDirection direction);
  // Moves the current cell to record digits (0-based; past the last goes to the last) in the
  // current column. digits are decimal digits, any number of them.
  void GoToRecord(const std::string& digits);

  // Comparing with another record file: the differences stay shown, and follow the edits, until
  // StopComparing.
  std::optional<TableComparison> Comparison;
  // Runs the open dialog, then compares with the file chosen.
  void CompareWithChosenFile(const RecordMatching& matching);
  // Compares the table with path and shows the summary; false when it could not, which the user
  // was told (the comparison before, if any, then stays).
  bool CompareWithFile(const std::string& path, const RecordMatching& matching);
  // F7 and Shift+F7: the next or previous changed cell becomes the current one.
  void MoveToDifference(SearchDirection direction);
  // The other file's values into the selected changed cells, as one step.
  void TakeOtherValue();
  // The records only the other file holds, appended to the table as one step.
  void InsertOtherRecords();
  void StopComparing();
  [[nodiscard]] CellShade ShadeOf(int col, int row) const;

  // Sorts the records by the selected data columns, the leftmost first (a single cell: its
  // column), behind the progress dialog "Sorting"; one "sort" step.
  void SortBySelectedColumns(SortDirection direction);
  // The figures of data column col behind the progress dialog "Computing"; nullopt when the user
  // cancelled or col is no data column.
  [[nodiscard]] std::optional<ColumnReport> ReportOnColumn(int col);
  // Goes to a record (from 0) of data column col, as far as the table still has it.
  void ShowRecordOfColumn(int col, std::uint64_t record);
  // Layouts. The one the table's fields came from is applied to the files without a field table
  // that open after it: their header bytes, and bytes after the last whole record, are kept.
  struct AppliedLayout {
    std::string path;
    CHeaderOptions options;
    RecordLayoutSpec spec;
  };
  std::optional<AppliedLayout> Layout;
  // The layout of the command line (its spec not yet read), applied before its file opens.
  std::optional<AppliedLayout> StartupLayout;
  void LoadLayout1Click();
  void SaveLayout1Click();
  // Reads the layout of path (a layout file or a C header) and gives it to the table, as Column ›
  // Type converts, with its questions. False when it was not applied (the user was told why).
  bool ApplyLayoutFile(const std::string& path, const CHeaderOptions& options);
  // Opens path as OpenFile does, reading it with layout (the save question first): the file's
  // fields are the layout's unless it has a field table of its own. False when that question was
  // cancelled, or the layout could not be read (the user was told why).
  [[nodiscard]] bool OpenFileWithLayout(const std::string& path, const std::string& layoutPath,
                                        const CHeaderOptions& options);

  // Format settings.
  void LoadSettings();
  void SaveSettings();

  // Runs a command; a refusal (a limit of the table, memory) is shown in an error box.
  void RunCommand(const std::function<void()>& command);
  // Asks through the platform's question box.
  [[nodiscard]] AskUser Asker();
  // Runs a long operation on the document with the platform's progress dialog; the grid hears of
  // the changes once it is over. False when the user cancelled it (an operation leaves nothing
  // behind then). Other exceptions pass through.
  bool RunLong(const std::string& title, const std::string& text,
               const std::function<void(const Progress&)>& work);

 private:
  // The grid and the current cell's information follow every change of the document.
  void DocumentChanged();
  // Reads the open dialog's file name into the table and tells the user how it went; with
  // chosen false, only the title is reset, as after a cancelled dialog.
  void ReadOpenedFile(bool chosen);
  // Reads a layout, asking for the struct of a C header that has several; nullopt when the user
  // cancelled or was told why it cannot be read.
  [[nodiscard]] std::optional<AppliedLayout> ReadLayout(const std::string& path,
                                                        CHeaderOptions options);
  // Names the file's own fields after the layout when they match it; otherwise says why not.
  [[nodiscard]] static std::string NameFieldsAfterLayout(RecordFileContent& content,
                                                         const AppliedLayout& layout);
  // Gives a layout read to the table.
  bool ApplyReadLayout(AppliedLayout layout);
  // The layout the file being opened is read with, in place of the table's fields.
  std::optional<AppliedLayout> pendingLayout_;
  // The key filter of every type but the unsigned one; sets key to 0 (with a beep) to refuse it.
  void TypedKeyPress(const TFieldDesc& desc, std::string_view text, char& key);
  // Notes for the comparison what a step did to the rows.
  void FollowRows(std::span<const RowChange> changes, StepDirection direction);
  // Takes the steps noted into the comparison once the document is whole again (typing counts
  // once it ends).
  void RefreshComparison();
  // Runs update on the comparison and shows its summary; a comparison that fails stops.
  void UpdateComparison(const std::function<void()>& update);
  // The comparison runs, or the grid repaints after one: changes are not compared again.
  bool comparing_ = false;

  // Saving over the file that was opened or saved last, when another program changed it since,
  // asks first. False when the user said no.
  [[nodiscard]] bool ConfirmReplacingChangedFile(const std::string& path);
  // The file as it was when it was last opened or saved.
  std::optional<FileIdentity> fileIdentity_;

  std::string exePath_;
  std::vector<std::string> args_;
};

}  // namespace recedit
