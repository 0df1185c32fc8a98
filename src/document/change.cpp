/*
 * Carries out the edits of one command on a document and keeps what is needed to take them back.
 * Each edit first keeps the old state as an undo record, then writes, then sets changed_. Commit
 * hands the records to the document as one undo step; a recording change destroyed without Commit
 * applies them backwards instead. Flags for rows, shape and fields stop the same state from being
 * kept twice. Header numbers are tracked by how far they are correct: moves lower that mark, and
 * NumberHeaders writes from there on.
 */
#include "change.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "bit_range.h"
#include "document.h"
#include "exception.h"
#include "move_records.h"
#include "row_records.h"
#include "table_records.h"

namespace recedit {

namespace {

// Own rows numbered between two progress reports.
constexpr int kRowsPerReport = 65536;

}  // namespace

// The result is a view into buf and holds only until buf is written again.
std::string_view Change::DecimalText(int value, char (&buf)[16]) {
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;  // 16 characters hold any int
  return {buf, static_cast<std::size_t>(end - buf)};
}

Change::Change(Document& document, std::string name, bool record)
    : doc_(document), permit_(document.content_.cells), name_(std::move(name)), recording_(record) {
  // The edit in place is a change of its own, which ends before another begins.
  doc_.CommitEditedCell();
  // Only the first of nested changes registers itself as open, and only that one clears the mark
  // when it ends.
  if (!doc_.open_) {
    doc_.open_ = this;
    outermost_ = true;
  }
}

// A recording change that did not reach Commit, for instance because of an exception, is put back
// here. One that does not record has nothing to put back, so its edits stay and are reported.
Change::~Change() {
  if (!done_ && recording_) Revert();
  if (!done_ && !recording_ && changed_) doc_.ReportRows(records_, StepDirection::Done);
  if (outermost_) doc_.open_ = nullptr;
}

// Goes from the newest record to the oldest, because each one fits the document as it stood right
// after its edit. A row kept before a rotation is found at its old index only once the rotation is
// undone.
void Change::Revert() {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
    (*it)->Apply(doc_.content_, false);
  }
  records_.clear();
  done_ = true;
  doc_.Notify();
}

// Keeps a row once, before its first write. An own row is copied; for any other row the piece is
// kept and the row is then made own, so undo can put the reference to the record back without a
// copy of its texts.
void Change::KeepRow(int row) {
  if (!recording_ || row < 0) return;
  const auto index = static_cast<std::size_t>(row);
  if (index < kept_.size() && kept_[index]) return;
  // Grows by half more than needed, so that rows kept in rising order do not resize each time: row
  // 100 makes room for 151.
  if (index >= kept_.size()) kept_.resize(index + 1 + index / 2);
  kept_[index] = true;
  if (!doc_.content_.cells.IsOwn(row)) {
    // A row the document does not hold yet: what undo puts back is the piece it came from.
    KeepPieces(row, 1);
    (void)doc_.content_.cells.Row(row);
    return;
  }
  Keep(std::make_unique<RowsRecord>(row, doc_.content_.cells.Row(row)));
}

void Change::Keep(std::unique_ptr<UndoRecord> record) {
  // The last record may take the new one into itself, in which case nothing is added.
  if (!records_.empty() && records_.back()->Merge(*record)) return;
  records_.push_back(std::move(record));
}

// Once per change is enough: the records are undone backwards, so the earliest shape is the one
// that remains.
void Change::KeepShape() {
  if (!recording_ || shapeKept_) return;
  shapeKept_ = true;
  Keep(std::make_unique<ShapeRecord>(doc_.content_));
}

// Keeps one cell rather than the whole row, which matters when many rows are renumbered. The row
// is not marked in kept_, so a later write to its data still keeps it whole.
void Change::KeepHeaderCell(int row) {
  const auto index = static_cast<std::size_t>(row);
  if (!recording_ || (index < kept_.size() && kept_[index])) return;
  if (!doc_.content_.cells.IsOwn(row)) return KeepRow(row);
  Keep(std::make_unique<HeaderCellsRecord>(row, std::string(doc_.content_.cells.Stored(0, row))));
}

// An unchanged cell leaves no record and does not set changed_, so a command that writes only what
// is there makes no undo step.
void Change::SetCell(int col, int row, std::string_view stored) {
  if (col < 0 || row < 0) return;
  // Holds the joined text that stored may point to after KeepUnitBits, so it must live until the
  // cell is written.
  std::string withKeptBits;
  stored = KeepUnitBits(col, row, stored, withKeptBits);
  if (doc_.content_.cells.Stored(col, row) == stored) return;
  if (col == 0 && row > 0) {
    KeepHeaderCell(row);
  } else {
    KeepRow(row);
  }
  // With numberedCols at 4, this covers writes to columns 1 to 4 of row 0, whose numbers were
  // counted as correct; column 5 is not yet counted. The shape is kept before HeaderWritten runs.
  if ((row == 0 && col > 0 && col <= doc_.content_.numberedCols) ||
      (col == 0 && row > 0 && row <= doc_.content_.numberedRows)) {
    KeepShape();
    doc_.HeaderWritten(col, row);
  }
  doc_.content_.cells.Set(col, row, stored);
  changed_ = true;
}

// When the field keeps bytes after its text and the new value brings none, the cell's old ones are
// carried over: writing "7" over "12" and one further byte stores "7" and that byte. A value that
// already has such bytes is taken as it is.
std::string_view Change::KeepUnitBits(int col, int row, std::string_view stored,
                                      std::string& room) const {
  const auto& fields = doc_.content_.fields;
  if (col < 1 || static_cast<std::size_t>(col) > fields.size()) return stored;
  const FieldDesc& field = fields[static_cast<std::size_t>(col - 1)];
  if (!CellKeepsUnitBytes(field) || CellTextOf(stored) != stored) return stored;
  const std::string_view was = doc_.content_.cells.Stored(col, row);
  const std::size_t end = CellTextOf(was).size();
  if (end == was.size()) return stored;
  room.assign(stored).append(was.substr(end));
  return room;
}

bool CellKeepsUnitBytes(const FieldDesc& field) {
  return field.bits && field.bits->KeepsBytesAfterText();
}

// Counts as changed even if the caller then writes nothing through the reference.
CellRow& Change::WritableRow(int row) {
  KeepRow(row);
  changed_ = true;
  return doc_.content_.cells.Row(row);
}

void Change::ReplaceRow(int row, CellRow content) {
  KeepRow(row);
  doc_.content_.cells.Row(row) = std::move(content);
  changed_ = true;
}

void Change::RotateRows(int first, int middle, int last) {
  if (first >= middle || middle >= last) return;
  doc_.content_.cells.RotateRows(first, middle, last);
  changed_ = true;
  if (!recording_) return;
  Keep(std::make_unique<RotateRecord>(first, middle, last));
  // The flags go by row number; left in place, they would keep a row that has turned into a marked
  // position from being recorded.
  kept_.clear();  // the kept rows are elsewhere now
}

void Change::MoveRow(int from, int to) { Move(MoveRecord::Axis::Rows, from, to); }

void Change::MoveColumn(int from, int to) { Move(MoveRecord::Axis::Columns, from, to); }

void Change::Move(MoveRecord::Axis axis, int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  KeepShape();
  MoveRecord move(axis, from, to);
  move.Apply(doc_.content_, true);
  changed_ = true;
  // The header numbers from the first line moved on are to be written anew.
  int& numbered =
      axis == MoveRecord::Axis::Rows ? doc_.content_.numberedRows : doc_.content_.numberedCols;
  // Moving row 3 to row 7 leaves numbers correct up to row 2 at most, so the next NumberHeaders
  // starts at row 3.
  numbered = std::min(numbered, std::min(from, to) - 1);
  if (!recording_) return;
  Keep(std::make_unique<MoveRecord>(axis, from, to));
  if (axis == MoveRecord::Axis::Rows) kept_.clear();  // the kept rows are elsewhere now
}

// Added without Keep, because a merge would destroy the record whose pointer is returned. The
// result is null when the change does not record.
PiecesRecord* Change::KeepPieces(int first, int count) {
  if (!recording_) return nullptr;
  auto record =
      std::make_unique<PiecesRecord>(first, count, doc_.content_.cells.Pieces(first, count));
  PiecesRecord* kept = record.get();
  records_.push_back(std::move(record));
  return kept;
}

void Change::KeepColumnMap() {
  if (!recording_) return;
  Keep(std::make_unique<ColumnMapRecord>(doc_.content_.cells.ColumnMap()));
}

// The descriptors are kept whole once per change, so that later changes of them cost nothing
// more.
void Change::KeepFields() {
  if (!recording_ || fieldsKept_) return;
  // Commit also reads this flag, to check the storage units only when the fields were kept.
  fieldsKept_ = true;
  Keep(std::make_unique<FieldsRecord>(doc_.content_.fields));
}

void Change::SetFields(std::vector<FieldDesc> fields) {
  if (fields == doc_.content_.fields) return;
  KeepFields();
  doc_.content_.fields = std::move(fields);
  changed_ = true;
}

void Change::ResizeFields(std::size_t count) {
  if (count == doc_.content_.fields.size()) return;
  KeepFields();
  doc_.content_.fields.resize(count);
  changed_ = true;
}

void Change::SetField(std::size_t index, FieldDesc field) {
  if (index >= doc_.content_.fields.size() || doc_.content_.fields[index] == field) return;
  KeepFields();
  doc_.content_.fields[index] = field;
  changed_ = true;
}

void Change::SetOuterBytes(std::string leading, std::string trailing) {
  if (leading == doc_.content_.leading && trailing == doc_.content_.trailing) return;
  if (recording_) {
    Keep(std::make_unique<OuterBytesRecord>(doc_.content_.leading, doc_.content_.trailing));
  }
  doc_.content_.leading = std::move(leading);
  doc_.content_.trailing = std::move(trailing);
  changed_ = true;
}

// Both sizes are at least 1, as row 0 and column 0 hold the headers.
void Change::SetSize(int colCount, int rowCount, const Progress& progress) {
  colCount = std::max(colCount, 1);
  rowCount = std::max(rowCount, 1);
  if (colCount != doc_.content_.colCount || rowCount != doc_.content_.rowCount) {
    KeepShape();
    doc_.content_.colCount = colCount;
    doc_.content_.rowCount = rowCount;
    changed_ = true;
  }
  NumberHeaders(progress);
  doc_.Notify();
}

// With row 5 the mark drops to 4, and nothing is written until NumberHeaders runs. A mark that is
// already lower stays.
void Change::RenumberRowsFrom(int row) {
  if (row - 1 >= doc_.content_.numberedRows) return;
  KeepShape();
  doc_.content_.numberedRows = row - 1;
}

// Column c and row r carry the numbers c - 1 and r - 1, so 5 columns show 0 to 3 in columns 1 to
// 4. Cells that already hold their number are passed over and leave no record.
void Change::NumberHeaders(const Progress& progress) {
  char buf[16];
  if (doc_.content_.numberedCols + 1 >= doc_.content_.colCount &&
      doc_.content_.numberedRows + 1 >= doc_.content_.rowCount)
    return;
  KeepShape();
  for (int c = doc_.content_.numberedCols + 1; c < doc_.content_.colCount; ++c) {
    const std::string_view number = DecimalText(c - 1, buf);
    if (doc_.content_.cells.Get(c, 0) == number) continue;
    KeepRow(0);
    doc_.content_.cells.Set(c, 0, number);
    changed_ = true;
  }
  const int first = doc_.content_.numberedRows + 1;
  // Rows the document does not hold show their numbers; only its own rows are written.
  std::vector<int> own;
  // The rows are gathered first, which gives progress its total and avoids writing to the store
  // while walking it.
  doc_.content_.cells.ForEachOwnRow(first, doc_.content_.rowCount,
                                    [&](int r) { own.push_back(r); });
  for (std::size_t i = 0; i < own.size(); ++i) {
    if (i % kRowsPerReport == 0) ReportProgress(progress, i, own.size());
    const int r = own[i];
    const std::string_view number = DecimalText(r - 1, buf);
    if (doc_.content_.cells.Get(0, r) == number) continue;
    KeepHeaderCell(r);
    doc_.content_.cells.Set(0, r, number);
    changed_ = true;
  }
  if (first < doc_.content_.rowCount) ReportProgress(progress, 1, 1);
  // numberedHigh only rises here, so making the table smaller and then larger again within it
  // leaves the store's numbered range as it was.
  if (doc_.content_.rowCount - 1 > doc_.content_.numberedHigh) {
    // Rows the document does not hold that were never numbered read empty until now.
    changed_ = true;
    doc_.content_.numberedHigh = doc_.content_.rowCount - 1;
    doc_.content_.cells.SetNumberedRows(doc_.content_.numberedHigh);
  }
  doc_.content_.numberedCols = std::max(doc_.content_.numberedCols, doc_.content_.colCount - 1);
  doc_.content_.numberedRows = std::max(doc_.content_.numberedRows, doc_.content_.rowCount - 1);
}

void Change::Commit(GridRect touched) {
  // Columns of one storage unit cannot be parted: a command that would part them changes
  // nothing (the change is put back as it is destroyed).
  if (fieldsKept_) {
    // This runs before done_ is set; otherwise the destructor would take the change as finished
    // and leave the refused edits in place.
    if (std::string problem = SplitUnitProblem(doc_.content_.fields); !problem.empty()) {
      throw CommandRefused(problem);
    }
  }
  done_ = true;
  // A change that changed nothing is no step; what it kept describes the document as it is.
  if (changed_) doc_.ReportRows(records_, StepDirection::Done);
  if (recording_ && changed_) {
    std::size_t bytes = extraBytes_;
    for (const auto& record : records_) bytes += record->Bytes();
    doc_.Push({.name = std::move(name_),
               .touched = touched,
               .records = std::move(records_),
               .bytes = bytes},
              outermost_);
  }
  doc_.Notify();
}

// Own rows that only these records still refer to must be marked as well, or
// CellStore::FreeOwnRowsExcept would free what undo is to put back.
void Change::MarkOwnRows(std::vector<bool>& used) const {
  for (const auto& record : records_) record->MarkOwnRows(used);
}

}  // namespace recedit
