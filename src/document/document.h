#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cell_range.h"
#include "cell_store.h"
#include "field_desc.h"
#include "progress.h"

namespace recedit {

class Change;

// What a step did to rows (counted as cells are), for what keeps something per row.
struct RowChange {
  enum class Kind {
    Written,    // rows [first, last) hold other texts
    Turned,     // rows [first, last) turned so that row middle came first
    Reordered,  // row first + i got the row at first + (*order)[i] (inverse: the other way)
    Reshaped,   // the columns or the whole table: nothing per row holds
  };
  Kind kind = Kind::Reshaped;
  int first = 0;
  int middle = 0;
  int last = 0;
  const std::vector<std::uint32_t>* order = nullptr;
  bool inverse = false;
};

// How a step came about: done now, undone or redone.
enum class StepDirection { Done, Undone, Redone };

// The most bytes the recorded steps of the history may hold together.
inline constexpr std::size_t kHistoryByteLimit = std::size_t{256} << 20;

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
  std::function<void()> OnChanged;
  // Raised, on the thread that read, the first time a record of the open file could not be
  // read (Source()->Failure() tells why); its row shows empty.
  std::function<void()> OnReadFailure;
  // Raised when a step is done, undone or redone, and after a change kept in no step (as done),
  // with what it did to rows in order; before OnChanged. Typing counts once it is committed.
  std::function<void(std::span<const RowChange>, StepDirection)> OnRowsChanged;
  // A change is open and not yet committed: the content is half made.
  [[nodiscard]] bool Changing() const;

  // Grid counts: the header column and row plus the fields and records; at least 1 each.
  [[nodiscard]] int ColCount() const { return colCount_; }
  [[nodiscard]] int RowCount() const { return rowCount_; }
  // Any indices; unwritten cells read empty. Valid until the document changes or 15 other rows
  // have been read on this thread (rows of an open file are decoded when read).
  [[nodiscard]] std::string_view Cell(int col, int row) const { return cells_.Get(col, row); }
  // Every byte the cell stores: its text, and a string field's bytes after its first zero as the
  // file held them (CellRow). For moving a cell whole.
  [[nodiscard]] std::string_view StoredCell(int col, int row) const {
    return cells_.Stored(col, row);
  }
  // One past the last row that ever held a text: rows from here on are empty.
  [[nodiscard]] int RowExtent() const { return cells_.RowExtent(); }
  // A row for reading many of its cells at once, with Cell's lifetime; empty beyond RowExtent.
  [[nodiscard]] const CellRow& RowAt(int row) const;
  // Some row of [first, last) holds a text in a column from col on.
  [[nodiscard]] bool HasTextsFromColumn(int col, int first, int last) const;
  // The records of the open file, read on demand; null when the table holds none of them.
  [[nodiscard]] const StoredRecords* Source() const { return cells_.Source(); }
  // Some row of the table shows a record of the open file: writing the table reads the file.
  [[nodiscard]] bool ShowsFileRecords() const { return cells_.ShowsSourceRows(1, rowCount_); }
  // The table's columns are the open file's fields, in their order, with their descriptors: a
  // row the document does not hold is then a record's bytes, which a save can copy as they are.
  [[nodiscard]] bool ShowsFileLayout() const;
  // The file record that row shows, unwritten; nullopt for the document's own rows.
  [[nodiscard]] std::optional<std::uint64_t> FileRecordOf(int row) const {
    return cells_.SourceRecord(row);
  }
  // What column col shows for the file's records in place of their field (a conversion's
  // values); null for none.
  [[nodiscard]] std::shared_ptr<const ConvertedColumn> ConvertedColumnOf(int col) const {
    return cells_.ValuesOf(col);
  }
  // How many of the count rows from row on show the file's records one after another, unwritten
  // (0 when row shows none): a run a save can copy whole.
  [[nodiscard]] int FileRecordRun(int row, int count) const { return cells_.SourceRun(row, count); }
  // The file records that rows from row on show, unwritten, up to count of them and up to the
  // first row that shows none (records is replaced).
  void FileRecordsOf(int row, int count, std::vector<std::uint64_t>& records) const {
    cells_.SourceRecords(row, count, records);
  }
  // Descriptor of data column c is Fields()[c - 1]; there may be fewer than ColCount() - 1.
  [[nodiscard]] const std::vector<FieldDesc>& Fields() const { return fields_; }
  [[nodiscard]] const FieldDesc* FieldOfColumn(int col) const;

  // Bytes of a file read with a layout, kept as they were: the layout's header before the first
  // record, and what follows the last whole record. A save writes them back in their places.
  [[nodiscard]] const std::string& LeadingBytes() const { return leading_; }
  [[nodiscard]] const std::string& TrailingBytes() const { return trailing_; }

  [[nodiscard]] const std::string& FileName() const { return fileName_; }
  // The content differs from the file last opened or saved (or from the empty start).
  [[nodiscard]] bool Modified() const;

  // The in-place editor's text: written at once, recorded as one "typing" step when the edit
  // ends. Inside an open Change the write is part of that change.
  void WriteEditedCell(int col, int row, std::string_view text);
  // Ends the edit: records it when the text differs from the one it started with; otherwise the
  // cell stores again what it stored before.
  void CommitEditedCell();
  // Puts the text the edited cell had back; nothing is recorded.
  void RevertEditedCell();

  // History. Names are the steps' ("paste", "insert rows", ...); empty when there is none.
  [[nodiscard]] bool CanUndo() const { return !undo_.empty(); }
  [[nodiscard]] bool CanRedo() const { return !redo_.empty(); }
  [[nodiscard]] std::string UndoName() const;
  [[nodiscard]] std::string RedoName() const;
  // Steps back or forward; the cells the step touched, nullopt when there was nothing to do.
  std::optional<GridRect> Undo();
  std::optional<GridRect> Redo();
  // Bytes the history holds, the rows only its steps keep included (as of the last step done);
  // the limit can be lowered for tests.
  [[nodiscard]] std::size_t HistoryBytes() const { return historyBytes_ + heldRowBytes_; }
  // Bytes the rows of the document's own take, in the table and in the history.
  [[nodiscard]] std::size_t OwnRowBytes() const { return cells_.OwnRowBytes(); }
  void SetHistoryLimit(std::size_t bytes) { historyLimit_ = bytes; }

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
  friend class Change;
  // One thing a change did, kept so that it can be done the other way. Rows, header cells,
  // shape and fields hold the other state and are swapped with the document's; rotations and
  // moves are turned back.
  struct Record {
    enum class Kind {
      Rows,
      HeaderCells,
      Shape,
      Fields,
      Rotate,
      MoveRow,
      MoveColumn,
      Pieces,
      ColumnMap,
      OuterBytes
    };
    Kind kind = Kind::Rows;
    int first = 0;   // first row; the move's origin
    int second = 0;  // the rotation's middle; the move's target
    int third = 0;   // the rotation's end; the rows the pieces stand for in the document
    std::vector<CellRow> rows{};
    std::vector<std::string> texts{};
    std::vector<FieldDesc> fields{};
    int shape[5] = {0, 0, 0, 0, 0};  // counts, numbered header cells, rows ever numbered
    std::vector<RowPiece> pieces{};
    // What putting the pieces in place did to the rows: wrote them anew; removed second rows
    // at first, the rest moving up and the last second rows keeping theirs; put them in order.
    enum class Meaning : std::uint8_t { Written, Removed, Reordered };
    Meaning meaning = Meaning::Written;
    std::vector<std::uint32_t> order{};
    std::vector<ColumnSource> columnMap{};
  };
  struct Step {
    std::string name;
    GridRect touched;
    std::vector<Record> records;
    std::size_t bytes = 0;
    std::uint64_t id = 0;
  };

  void Apply(Record& record, bool forward);
  // What the record costs in memory.
  [[nodiscard]] static std::size_t RecordBytes(const Record& record);
  void ReportRows(const std::vector<Record>& records, StepDirection direction);
  static void ReportPieces(const Record& record, bool forward, std::vector<RowChange>& changes);

  [[nodiscard]] std::uint64_t Position() const;
  // Records a step done. With collect (no other change is open), rows of the document's own that
  // neither the table nor a step refers to any more are freed.
  void Push(Step step, bool collect);
  // Frees the own rows nothing refers to, and counts those only steps keep.
  void CollectRows();
  void Notify();
  void HeaderWritten(int col, int row);

  CellStore cells_;
  std::vector<FieldDesc> fields_;
  std::string leading_;
  std::string trailing_;
  int colCount_ = 6;
  int rowCount_ = 6;
  // Header cells 1..numberedCols_ of row 0 and 1..numberedRows_ of column 0 hold their numbers.
  int numberedCols_ = 0;
  int numberedRows_ = 0;
  // Rows up to here got their numbers; rows the document does not hold show them (CellStore).
  int numberedHigh_ = 0;
  std::string fileName_;

  std::deque<Step> undo_;
  std::vector<Step> redo_;
  std::uint64_t nextId_ = 1;
  std::uint64_t baseId_ = 0;   // the position when the undo stack is empty
  std::uint64_t savedId_ = 0;  // the position that matches the file
  std::size_t historyBytes_ = 0;
  std::size_t heldRowBytes_ = 0;  // own rows that only steps refer to
  std::size_t historyLimit_ = kHistoryByteLimit;
  Change* open_ = nullptr;

  struct EditedCell {
    int col;
    int row;
    std::string original;  // what the cell stored
    // The row was not the document's own: the piece it came from, which undo puts back.
    std::optional<std::vector<RowPiece>> originalPieces;
  };
  // Puts the edited cell's row back as the edit found it.
  void RestoreEditedRow(const EditedCell& edit);
  std::optional<EditedCell> edited_;
};

// One step of the history in the making. Every write of the document goes through a Change,
// which keeps what it needs to put the document back (rows as they were, descriptors, size,
// moves). Commit records the step when anything changed; a Change destroyed uncommitted puts the
// document back as it was, so a failure or a cancel halfway leaves nothing behind.
class Change {
 public:
  // Without record, nothing is kept: for content that replaces the history (an open).
  Change(Document& document, std::string name, bool record = true);
  Change(const Change&) = delete;
  Change& operator=(const Change&) = delete;
  ~Change();

  [[nodiscard]] const Document& document() const { return doc_; }

  // Replaces what the cell stores, whole (a text, or StoredCell's bytes to move a cell).
  void SetCell(int col, int row, std::string_view stored);
  // The row for writing many cells; valid until the next call on this change.
  [[nodiscard]] CellRow& WritableRow(int row);
  // Replaces a row whole.
  void ReplaceRow(int row, CellRow content);
  // Rows [first, last) turn so that row middle comes first; cells keep their texts.
  void RotateRows(int first, int middle, int last);
  void MoveRow(int from, int to);
  // Puts the data rows from first on in order: row first + i gets the texts of the table's data
  // columns that row first + order[i] had. The header column and the texts beyond the table's
  // last column stay. The new order costs 8 bytes a row.
  void PermuteRows(int first, std::vector<std::uint32_t> order);
  // Rows [first, first + count) become empty rows (their numbers show).
  void EmptyRows(int first, int count);
  // Rows [first + count, last) move up to first; rows from last - count to last keep what they
  // held. Rows past last stay.
  void RemoveRows(int first, int count, int last);
  // In data rows [1, rows): columns [left, cols - width) move to [left + width, cols) and
  // columns [left, left + width) become empty; columns from cols on stay.
  void InsertEmptyColumns(int left, int width, int cols, int rows);
  // In data rows [1, rows): columns [left, cols - width) take the texts of [left + width, cols);
  // columns from cols - width on keep theirs.
  void RemoveColumns(int left, int width, int cols, int rows);
  // The open file's records become the table's data rows from row 1 on; texts of the rows
  // outside the fields and rows past the records stay. Only for a change that is not recorded.
  void OpenRecords(std::shared_ptr<const StoredRecords> records);
  // Moves the column's texts in every row.
  void MoveColumn(int from, int to);
  // The unwritten records of the file in data rows [1, rows) show values in column col where
  // values have them; rows of the file past the table keep what they show.
  void SetColumnValues(int col, int rows, std::shared_ptr<const ConvertedColumn> values);
  void SetFields(std::vector<FieldDesc> fields);
  // The leading descriptors stay; new ones are 32-byte strings.
  void ResizeFields(std::size_t count);
  void SetField(std::size_t index, FieldDesc field);
  // The bytes kept before the first record and after the last (see Document::LeadingBytes).
  void SetOuterBytes(std::string leading, std::string trailing);
  // Grid counts of at least 1; texts stay. Numbers the header cells, reporting to progress.
  void SetSize(int colCount, int rowCount, const Progress& progress = {});
  // The header numbers of rows from row on are to be written anew by the next numbering.
  void RenumberRowsFrom(int row);
  // Writes the 0-based numbers into the header row and column. Only cells that may have lost
  // their number since the last numbering are written, so growing by one row costs one cell.
  // progress counts the header cells.
  void NumberHeaders(const Progress& progress = {});

  // Records the step (when anything changed) with the cells it touched, which undo selects.
  void Commit(GridRect touched);

 private:
  friend class Document;
  void KeepRow(int row);
  void KeepHeaderCell(int row);
  void KeepPieces(int first, int count);
  void KeepColumnMap();
  // Rows of the file past the table's rows are made the document's own, so that a change of
  // columns leaves them as they are.
  void KeepRowsPast(int rows);
  // In data rows [1, rows), column c of [left, cols) takes the text column from(c) had (empty
  // for -1), in the rows of the file and the document's own alike.
  void RemapColumns(int left, int cols, int rows, const std::function<int(int)>& from);
  void KeepShape();
  void KeepFields();
  void Revert();

  Document& doc_;
  std::string name_;
  std::vector<Document::Record> records_;
  // Rows whose content before this change is already kept; cleared when rows move.
  std::vector<bool> kept_;
  bool shapeKept_ = false;
  bool fieldsKept_ = false;
  bool recording_;
  bool outermost_ = false;
  bool changed_ = false;
  bool done_ = false;
  std::size_t bytes_ = 0;
};

}  // namespace recedit
