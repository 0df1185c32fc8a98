#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cell_range.h"
#include "cell_store.h"
#include "change.h"
#include "document_content.h"
#include "field_desc.h"
#include "history.h"
#include "progress.h"
#include "undo_record.h"

namespace recedit {

// How a step came about: done now, undone or redone.
enum class StepDirection { Done, Undone, Redone };

// A record file's content as it is edited: the field descriptors, the cells in grid coordinates
// (column 0 and row 0 hold the header numbers, texts beyond the table are kept), the table's
// size, the current file name and the undo history. Only a Change writes it, so every write is
// recorded; Modified is derived from the history.
class Document {
 public:
  Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document();

  // Raised after every change of cells, descriptors or size.
  std::function<void()> onChanged;
  // Raised, on the thread that read, the first time a record of the open file could not be
  // read (Source()->Failure() tells why); its row shows empty.
  std::function<void()> onReadFailure;
  // Raised when a step is done, undone or redone, and after a change kept in no step (as done),
  // with what it did to rows in order; before OnChanged. Typing counts once it is committed.
  std::function<void(std::span<const RowChange>, StepDirection)> onRowsChanged;
  // A change is open and not yet committed: the content is half made.
  [[nodiscard]] bool Changing() const;

  // Grid counts: the header column and row plus the fields and records; at least 1 each.
  [[nodiscard]] int ColCount() const { return content_.colCount; }
  [[nodiscard]] int RowCount() const { return content_.rowCount; }
  // Any indices; unwritten cells read empty. Valid until the document changes or 15 other rows
  // have been read on this thread (rows of an open file are decoded when read).
  [[nodiscard]] std::string_view Cell(int col, int row) const {
    return content_.cells.Get(col, row);
  }
  // Every byte the cell stores: its text, and a string field's bytes after its first zero as the
  // file held them (CellRow). For moving a cell whole.
  [[nodiscard]] std::string_view StoredCell(int col, int row) const {
    return content_.cells.Stored(col, row);
  }
  // One past the last row that ever held a text: rows from here on are empty.
  [[nodiscard]] int RowExtent() const { return content_.cells.RowExtent(); }
  // A row for reading many of its cells at once, with Cell's lifetime; empty beyond RowExtent.
  [[nodiscard]] const CellRow& RowAt(int row) const;
  // Some row of [first, last) holds a text in a column from col on.
  [[nodiscard]] bool HasTextsFromColumn(int col, int first, int last) const;
  // The records of the open file, read on demand; null when the table holds none of them.
  [[nodiscard]] const StoredRecords* Source() const { return content_.cells.Source(); }
  // Some row of the table shows a record of the open file: writing the table reads the file.
  [[nodiscard]] bool ShowsFileRecords() const {
    return content_.cells.ShowsSourceRows(1, content_.rowCount);
  }
  // The table's columns are the open file's fields, in their order, with their descriptors: a
  // row the document does not hold is then a record's bytes, which a save can copy as they are.
  [[nodiscard]] bool ShowsFileLayout() const;
  // The file record that row shows, unwritten; nullopt for the document's own rows.
  [[nodiscard]] std::optional<std::uint64_t> FileRecordOf(int row) const {
    return content_.cells.SourceRecord(row);
  }
  // What column col shows for the file's records in place of their field (a conversion's
  // values); null for none.
  [[nodiscard]] std::shared_ptr<const ConvertedColumn> ConvertedColumnOf(int col) const {
    return content_.cells.ValuesOf(col);
  }
  // How many of the count rows from row on show the file's records one after another, unwritten
  // (0 when row shows none): a run a save can copy whole.
  [[nodiscard]] int FileRecordRun(int row, int count) const {
    return content_.cells.SourceRun(row, count);
  }
  // The file records that rows from row on show, unwritten, up to count of them and up to the
  // first row that shows none (records is replaced).
  void FileRecordsOf(int row, int count, std::vector<std::uint64_t>& records) const {
    content_.cells.SourceRecords(row, count, records);
  }
  // Descriptor of data column c is Fields()[c - 1]; there may be fewer than ColCount() - 1.
  [[nodiscard]] const std::vector<FieldDesc>& Fields() const { return content_.fields; }
  [[nodiscard]] const FieldDesc* FieldOfColumn(int col) const;

  // Bytes of a file read with a layout, kept as they were: the layout's header before the first
  // record, and what follows the last whole record. A save writes them back in their places.
  [[nodiscard]] const std::string& LeadingBytes() const { return content_.leading; }
  [[nodiscard]] const std::string& TrailingBytes() const { return content_.trailing; }

  [[nodiscard]] const std::string& FileName() const { return fileName_; }
  // The content differs from the file last opened or saved (or from the empty start).
  [[nodiscard]] bool Modified() const;

  // The in-place editor's text: written at once through the typing change, which stays open
  // while the edit goes on, so that every keystroke joins one "typing" step. Inside another
  // open Change the write is part of that change.
  void WriteEditedCell(int col, int row, std::string_view text);
  // Ends the edit: records it when the text differs from the one it started with; otherwise the
  // cell stores again what it stored before.
  void CommitEditedCell();
  // Puts the text the edited cell had back; nothing is recorded.
  void RevertEditedCell();

  // History. Names are the steps' ("paste", "insert rows", ...); empty when there is none.
  [[nodiscard]] bool CanUndo() const { return history_.CanUndo(); }
  [[nodiscard]] bool CanRedo() const { return history_.CanRedo(); }
  [[nodiscard]] std::string UndoName() const;
  [[nodiscard]] std::string RedoName() const;
  // Steps back or forward; the cells the step touched, nullopt when there was nothing to do.
  std::optional<GridRect> Undo();
  std::optional<GridRect> Redo();
  // Bytes the history holds, the rows only its steps keep included (as of the last step done);
  // the limit can be lowered for tests.
  [[nodiscard]] std::size_t HistoryBytes() const { return history_.Bytes() + heldRowBytes_; }
  // Bytes the rows of the document's own take, in the table and in the history.
  [[nodiscard]] std::size_t OwnRowBytes() const { return content_.cells.OwnRowBytes(); }
  void SetHistoryLimit(std::size_t bytes) { history_.SetLimit(bytes); }

  // The content now is what the file holds: after a save, or an open.
  void MarkSaved(std::string fileName);
  // The table was just saved as saved's records, copied as bytes where they were the open file's:
  // the table reads saved from now on; the records only steps or rows past the table keep become
  // rows of the document's own. False when it goes on reading the file it read before: the
  // columns are not that file's fields, or a step keeps a conversion of its records.
  bool ReadFromSaved(std::shared_ptr<const StoredRecords> saved);
  // Forgets every step; the content is unmodified only when saved is set.
  void ClearHistory(bool saved);

 private:
  // Changes write the content; nothing else does (CellStore checks it in the sanitizer build).
  friend class Change;

  void ReportRows(const std::vector<std::unique_ptr<UndoRecord>>& records, StepDirection direction);
  // Undoes or redoes a step taken off the history; the cells it touched.
  GridRect Apply(UndoStep& step, bool forward);
  // Records a step done. With collect (no other change is open), rows of the document's own that
  // neither the table nor any step refers to any more are freed.
  void Push(UndoStep step, bool collect);
  // Frees the own rows nothing refers to, and counts those only steps keep.
  void CollectRows();
  void Notify();
  void HeaderWritten(int col, int row);

  DocumentContent content_;
  std::string fileName_;
  History history_;
  std::size_t heldRowBytes_ = 0;  // own rows that only steps refer to
  Change* open_ = nullptr;

  // The in-place editor's edit: a change kept open while the edit goes on.
  struct Typing {
    int col;
    int row;
    std::string original;  // what the cell stored
    std::unique_ptr<Change> change;
  };
  std::optional<Typing> typing_;
};

}  // namespace recedit
