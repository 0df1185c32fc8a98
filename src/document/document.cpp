/*
 * Keeps a table's content, its open in-place edit and its undo history in step with each other.
 * Undo and Redo take a step off the history, apply its records to the content, report the row
 * changes and hand the step back to the history. The in-place edit lives in typing_ as a change
 * that stays open between keystrokes; Undo, Redo and MarkSaved commit it before they touch the
 * history. Push and CollectRows free rows that nothing refers to and keep heldRowBytes_, the share
 * of the rows that only steps hold, up to date.
 */
#include "document.h"

#include <algorithm>

namespace recedit {

namespace {

// RowAt returns a reference, so the row it gives for a negative index has to outlive the call.
const CellRow kEmptyRow;

}  // namespace

Document::Document() {
  // Five descriptors match the default colCount of 6, which counts the header column too.
  content_.fields.resize(5);
  content_.cells.GuardWrites();
  // The handler captures this and looks up onReadFailure at the time of the failure, so a listener
  // may be set after construction.
  content_.cells.SetReadFailureHandler([this] {
    if (onReadFailure) onReadFailure();
  });
  Change numbering(*this, {}, false);
  numbering.NumberHeaders();
}

// Members are destroyed in reverse order of declaration: typing_ goes first, so its change can
// still put the cell back while content_ and history_ exist.
Document::~Document() {
  // An edit still open ends with the document, whose listeners may be gone already.
  onChanged = nullptr;
  onRowsChanged = nullptr;
  onReadFailure = nullptr;
}

const CellRow& Document::RowAt(int row) const {
  return row >= 0 ? content_.cells.Row(row) : kEmptyRow;
}

// Looks at stored bytes, not shown text, so a cell with bytes only after a first zero counts as
// well. When file fields show from col on, each row of the range has to be read; otherwise a look
// at the document's own rows is enough.
bool Document::HasTextsFromColumn(int col, int first, int last) const {
  const CellStore& cells = content_.cells;
  last = std::min(last, cells.RowExtent());
  if (first >= last) return false;
  if (cells.ShowsFileFieldsFrom(col)) {
    for (int r = first; r < last; ++r) {
      const CellRow& row = cells.Row(r);
      for (int c = col; c < row.Width(); ++c) {
        if (!row.Stored(c).empty()) return true;
      }
    }
    return false;
  }
  bool found = false;
  cells.ForEachOwnRow(first, last, [&](int r) {
    // The walk over the own rows is not stopped from here; once a text is found, the remaining
    // calls return at once.
    if (found) return;
    const CellRow& row = cells.Row(r);
    for (int c = col; c < row.Width() && !found; ++c) found = !row.Stored(c).empty();
  });
  return found;
}

// Equal descriptors are not enough: swapping two columns with the same descriptor leaves the field
// list equal, but SourceColumn(1) is then 2. So each column is also checked for its place and for
// showing its field as stored.
bool Document::ShowsFileLayout() const {
  const CellStore& cells = content_.cells;
  const StoredRecords* source = cells.Source();
  if (!source || source->Fields() != content_.fields ||
      content_.colCount - 1 != source->FieldCount()) {
    return false;
  }
  for (int c = 1; c < content_.colCount; ++c) {
    if (cells.SourceColumn(c) != c || !cells.ShowsFieldAsStored(c)) return false;
  }
  return true;
}

// Column 0 is the header, so column 1 maps to the first descriptor. A column past the descriptors
// gives null.
const FieldDesc* Document::FieldOfColumn(int col) const {
  if (col < 1 || static_cast<std::size_t>(col - 1) >= content_.fields.size()) return nullptr;
  return &content_.fields[static_cast<std::size_t>(col - 1)];
}

bool Document::Modified() const {
  if (!history_.AtSaved()) return true;
  // An open edit is not in the history yet, so its cell is compared with the text it started with;
  // typing that text again makes the document unmodified.
  return typing_ && Cell(typing_->col, typing_->row) != CellTextOf(typing_->original);
}

void Document::Notify() {
  if (onChanged) onChanged();
}

bool Document::Changing() const { return open_ && !open_->Done(); }

// Each record appends its changes in the order they were done. For an undo the whole list is then
// reversed, so listeners can follow it from first to last.
void Document::ReportRows(const std::vector<std::unique_ptr<UndoRecord>>& records,
                          StepDirection direction) {
  if (!onRowsChanged) return;
  const bool forward = direction != StepDirection::Undone;
  // A change kept in no step keeps no records: all of the table may be new.
  std::vector<RowChange> changes;
  if (records.empty()) changes.push_back({RowChange::Kind::Reshaped});
  for (const auto& record : records) record->ReportRows(forward, changes);
  if (!forward) std::reverse(changes.begin(), changes.end());
  onRowsChanged(changes, direction);
}

// Keeps the rule that header cells 1 to numberedCols, and 1 to numberedRows, hold their own
// numbers. Writing column 3 of row 0 while numberedCols is 5 lowers it to 2, as only the cells
// before the written one are still certain.
void Document::HeaderWritten(int col, int row) {
  if (row == 0 && col > 0) content_.numberedCols = std::min(content_.numberedCols, col - 1);
  if (col == 0 && row > 0) content_.numberedRows = std::min(content_.numberedRows, row - 1);
}

// --- typing ------------------------------------------------------------------------------------

void Document::WriteEditedCell(int col, int row, std::string_view text) {
  if (open_) {
    open_->SetCell(col, row, text);
    return;
  }
  // A step covers one edited cell, so moving to another cell ends the edit of the former.
  if (typing_ && (typing_->col != col || typing_->row != row)) CommitEditedCell();
  if (!typing_) {
    // StoredCell returns a view that is valid only until the document changes, and the write below
    // changes it; hence the copy.
    std::string original(StoredCell(col, row));
    auto change = std::make_unique<Change>(*this, "typing");
    // The typing change stays open between keystrokes; other changes end it first.
    open_ = nullptr;
    typing_ = Typing{col, row, std::move(original), std::move(change)};
  }
  typing_->change->SetCell(col, row, text);
  Notify();
}

void Document::CommitEditedCell() {
  if (!typing_) return;
  // Moved out first, so that typing_ is already empty while the change commits or puts the cell
  // back.
  Typing edit = std::move(*typing_);
  typing_.reset();
  // A text like the one the edit started with is no step: the change, destroyed uncommitted,
  // puts back the bytes behind the text too, which the editor never showed.
  if (Cell(edit.col, edit.row) == CellTextOf(edit.original)) return;
  edit.change->Commit({edit.col, edit.row, edit.col, edit.row});
}

void Document::RevertEditedCell() {
  // Destroyed uncommitted, the typing change puts the cell back.
  typing_.reset();
}

// --- history -----------------------------------------------------------------------------------

std::string Document::UndoName() const { return history_.UndoName(); }

std::string Document::RedoName() const { return history_.RedoName(); }

// Records build on one another: a redo applies them in the order they were made, an undo from the
// last to the first. Listeners are told while the step is still off the history.
GridRect Document::Apply(UndoStep& step, bool forward) {
  const CellStore::WritePermit permit(content_.cells);
  if (forward) {
    for (auto& record : step.records) record->Apply(content_, true);
  } else {
    for (auto it = step.records.rbegin(); it != step.records.rend(); ++it) {
      (*it)->Apply(content_, false);
    }
  }
  ReportRows(step.records, forward ? StepDirection::Redone : StepDirection::Undone);
  return step.touched;
}

std::optional<GridRect> Document::Undo() {
  // The open edit becomes a step of its own first, so an undo in the middle of typing takes back
  // the typing.
  CommitEditedCell();
  if (!history_.CanUndo()) return std::nullopt;
  UndoStep step = history_.TakeUndo();
  const GridRect touched = Apply(step, false);
  history_.PutUndone(std::move(step));
  Notify();
  return touched;
}

std::optional<GridRect> Document::Redo() {
  // If this commits a changed text, that is a new step in the history before CanRedo is asked.
  CommitEditedCell();
  if (!history_.CanRedo()) return std::nullopt;
  UndoStep step = history_.TakeRedo();
  const GridRect touched = Apply(step, true);
  history_.PutRedone(std::move(step));
  Notify();
  return touched;
}

void Document::Push(UndoStep step, bool collect) {
  const bool changesHeld = history_.Push(std::move(step));
  if (collect && (changesHeld || HistoryBytes() > history_.Limit())) CollectRows();
  // The first callback reads heldRowBytes_ at each call, so it gives the new figure once the
  // second has collected. Without collect, nothing is freed here and the figure stays as it was.
  history_.Trim([this] { return heldRowBytes_; },
                [this, collect] {
                  if (collect) CollectRows();
                });
}

// Marks the rows the table uses and those the steps use, the open typing change included, since
// its records are not in the history yet. With table 1,0,0 and steps 1,1,0 the third row is freed,
// and only the second counts towards heldRowBytes_.
void Document::CollectRows() {
  const CellStore::WritePermit permit(content_.cells);
  std::vector<bool> table;
  content_.cells.MarkOwnRows(table);
  std::vector<bool> steps(table.size());
  if (typing_) typing_->change->MarkOwnRows(steps);
  history_.ForEachRecord([&](const UndoRecord& record) { record.MarkOwnRows(steps); });
  std::vector<bool> used(table.size());
  std::vector<bool> onlySteps(table.size());
  for (std::size_t at = 0; at < table.size(); ++at) {
    used[at] = table[at] || steps[at];
    onlySteps[at] = steps[at] && !table[at];
  }
  content_.cells.FreeOwnRowsExcept(used);
  heldRowBytes_ = content_.cells.OwnRowBytes(&onlySteps);
}

void Document::MarkSaved(std::string fileName) {
  CommitEditedCell();
  fileName_ = std::move(fileName);
  history_.MarkSaved();
}

bool Document::ReadFromSaved(std::shared_ptr<const StoredRecords> saved) {
  CellStore& cells = content_.cells;
  const StoredRecords* source = cells.Source();
  // Row 0 is the header, so a table with a rowCount of 101 needs a saved file of exactly 100
  // records. An open edit also rules the switch out.
  if (!source || !saved || !ShowsFileLayout() || typing_ || saved->Fields() != content_.fields ||
      saved->Count() != static_cast<std::uint64_t>(content_.rowCount - 1)) {
    return false;
  }
  // A conversion's values follow the file's records by number: its step needs that file.
  if (history_.Any([](const UndoRecord& record) { return record.KeepsFileRecords(); })) {
    return false;
  }
  const CellStore::WritePermit permit(cells);
  // Taken before anything is rebased, since the steps and the cells must both be moved by the same
  // mapping.
  const std::vector<std::uint64_t> savedAt = cells.SavedRecords(content_.rowCount);
  // The steps first: the records only they keep are read from the file read until now.
  history_.ChangeEachRecord([&](UndoRecord& record) { record.RebaseFileRecords(cells, savedAt); });
  cells.RebaseSource(std::move(saved), savedAt);
  // Rebasing may have given steps rows of the document's own, so the used rows and heldRowBytes_
  // are worked out again.
  CollectRows();
  return true;
}

// Drops an open edit uncommitted, which puts its cell back, before the steps go. With no steps
// left, no row is held by them alone, hence the zero.
void Document::ClearHistory(bool saved) {
  typing_.reset();
  history_.Clear(saved);
  const CellStore::WritePermit permit(content_.cells);
  content_.cells.DropUnusedOwnRows();
  heldRowBytes_ = 0;
}

}  // namespace recedit
