#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cell_range.h"
#include "cell_store.h"
#include "field_desc.h"
#include "move_records.h"
#include "progress.h"
#include "undo_record.h"

namespace recedit {

class Document;
class PiecesRecord;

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
  // Committed, or put back.
  [[nodiscard]] bool Done() const { return done_; }

  // Replaces what the cell stores, whole (a text, or StoredCell's bytes to move a cell). A bit
  // range's text keeps the unit bytes the cell held, whose unshown bits a save writes back.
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
  // Marks the own rows the records kept so far refer to (see Document's row collection).
  void MarkOwnRows(std::vector<bool>& used) const;

 private:
  // stored, or in room with the unit bytes after its text that a bit range's cell holds.
  [[nodiscard]] std::string_view KeepUnitBits(int col, int row, std::string_view stored,
                                              std::string& room) const;
  // Keeps record, joined with the last one where they make one run.
  void Keep(std::unique_ptr<UndoRecord> record);
  void KeepRow(int row);
  void KeepHeaderCell(int row);
  // The record of the pieces kept; null when nothing is recorded.
  PiecesRecord* KeepPieces(int first, int count);
  void KeepColumnMap();
  // Rows of the file past the table's rows are made the document's own, so that a change of
  // columns leaves them as they are.
  void KeepRowsPast(int rows);
  // In data rows [1, rows), column c of [left, cols) takes the text column from(c) had (empty
  // for -1), in the rows of the file and the document's own alike.
  void RemapColumns(int left, int cols, int rows, const std::function<int(int)>& from);
  void Move(MoveRecord::Axis axis, int from, int to);
  void KeepShape();
  void KeepFields();
  void Revert();
  // value's decimal text in buf.
  static std::string_view DecimalText(int value, char (&buf)[16]);

  Document& doc_;
  CellStore::WritePermit permit_;
  std::string name_;
  std::vector<std::unique_ptr<UndoRecord>> records_;
  // Rows whose content before this change is already kept; cleared when rows move.
  std::vector<bool> kept_;
  bool shapeKept_ = false;
  bool fieldsKept_ = false;
  bool recording_;
  bool outermost_ = false;
  bool changed_ = false;
  bool done_ = false;
  // What the step holds beyond its records (values a conversion gave a column).
  std::size_t extraBytes_ = 0;
};

// A cell of field holds its storage unit's bytes after its text (a bit range's unshown bits),
// which SetCell carries over to a new text and a row's own Set does not.
[[nodiscard]] bool CellKeepsUnitBytes(const FieldDesc& field);

}  // namespace recedit
