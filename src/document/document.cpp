#include "document.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace recedit {

namespace {

std::string_view Decimal(int value, char (&buf)[16]) {
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;  // 16 characters hold any int
  return {buf, static_cast<std::size_t>(end - buf)};
}

const CellRow kEmptyRow;

constexpr int kRowsPerReport = 65536;

bool RefersToOwnRows(const std::vector<RowPiece>& pieces) {
  for (const RowPiece& piece : pieces) {
    for (std::uint64_t k = 0; k < (piece.list ? piece.count : 1); ++k) {
      if (piece.At(k).kind() == RowRef::Kind::Own) return true;
    }
  }
  return false;
}

}  // namespace

// --- Document ----------------------------------------------------------------------------------

Document::Document() : fields_(5) {
  cells_.SetReadFailureHandler([this] {
    if (OnReadFailure) OnReadFailure();
  });
  Change numbering(*this, {}, false);
  numbering.NumberHeaders();
}

Document::~Document() = default;

const CellRow& Document::RowAt(int row) const { return row >= 0 ? cells_.Row(row) : kEmptyRow; }

bool Document::HasTextsFromColumn(int col, int first, int last) const {
  last = std::min(last, cells_.RowExtent());
  if (first >= last) return false;
  if (cells_.ShowsFileFieldsFrom(col)) {
    for (int r = first; r < last; ++r) {
      const CellRow& row = cells_.Row(r);
      for (int c = col; c < row.Width(); ++c) {
        if (!row.Stored(c).empty()) return true;
      }
    }
    return false;
  }
  bool found = false;
  cells_.ForEachOwnRow(first, last, [&](int r) {
    if (found) return;
    const CellRow& row = cells_.Row(r);
    for (int c = col; c < row.Width() && !found; ++c) found = !row.Stored(c).empty();
  });
  return found;
}

bool Document::ShowsFileLayout() const {
  const StoredRecords* source = cells_.Source();
  if (!source || source->Fields() != fields_ || colCount_ - 1 != source->FieldCount()) return false;
  for (int c = 1; c < colCount_; ++c) {
    if (cells_.SourceColumn(c) != c || !cells_.ShowsFieldAsStored(c)) return false;
  }
  return true;
}

const FieldDesc* Document::FieldOfColumn(int col) const {
  if (col < 1 || static_cast<std::size_t>(col - 1) >= fields_.size()) return nullptr;
  return &fields_[static_cast<std::size_t>(col - 1)];
}

std::uint64_t Document::Position() const { return undo_.empty() ? baseId_ : undo_.back().id; }

bool Document::Modified() const {
  if (Position() != savedId_) return true;
  return edited_ && Cell(edited_->col, edited_->row) != CellTextOf(edited_->original);
}

void Document::Notify() {
  if (OnChanged) OnChanged();
}

bool Document::Changing() const { return open_ && !open_->done_; }

void Document::ReportPieces(const Record& r, bool forward, std::vector<RowChange>& changes) {
  using Kind = RowChange::Kind;
  switch (r.meaning) {
    case Record::Meaning::Written:
      changes.push_back({Kind::Written, r.first, 0, r.first + r.third});
      break;
    case Record::Meaning::Removed: {
      const int last = r.first + r.third;
      const int middle = r.first + r.second;
      changes.push_back({Kind::Turned, r.first, forward ? middle : r.first + last - middle, last});
      changes.push_back({Kind::Written, last - r.second, 0, last});
      break;
    }
    case Record::Meaning::Reordered:
      changes.push_back({Kind::Reordered, r.first, 0, r.first + static_cast<int>(r.order.size()),
                         &r.order, !forward});
      break;
  }
}

void Document::ReportRows(const std::vector<Record>& records, StepDirection direction) {
  if (!OnRowsChanged) return;
  const bool forward = direction != StepDirection::Undone;
  using Kind = RowChange::Kind;
  // A change kept in no step keeps no records: all of the table may be new.
  std::vector<RowChange> changes;
  if (records.empty()) changes.push_back({Kind::Reshaped});
  for (const Record& r : records) {
    const int from = forward ? r.first : r.second;
    const int to = forward ? r.second : r.first;
    switch (r.kind) {
      case Record::Kind::Rows:
        changes.push_back({Kind::Written, r.first, 0, r.first + static_cast<int>(r.rows.size())});
        break;
      case Record::Kind::Rotate:
        changes.push_back(
            {Kind::Turned, r.first, forward ? r.second : r.first + r.third - r.second, r.third});
        break;
      case Record::Kind::MoveRow:
        changes.push_back(from < to ? RowChange{Kind::Turned, from, from + 1, to + 1}
                                    : RowChange{Kind::Turned, to, from, from + 1});
        break;
      case Record::Kind::Pieces:
        ReportPieces(r, forward, changes);
        break;
      case Record::Kind::Fields:
      case Record::Kind::MoveColumn:
      case Record::Kind::ColumnMap:
        changes.push_back({Kind::Reshaped});
        break;
      default:
        break;
    }
  }
  if (!forward) std::reverse(changes.begin(), changes.end());
  OnRowsChanged(changes, direction);
}

void Document::HeaderWritten(int col, int row) {
  if (row == 0 && col > 0) numberedCols_ = std::min(numberedCols_, col - 1);
  if (col == 0 && row > 0) numberedRows_ = std::min(numberedRows_, row - 1);
}

void Document::WriteEditedCell(int col, int row, std::string_view text) {
  if (open_) {
    open_->SetCell(col, row, text);
    return;
  }
  if (edited_ && (edited_->col != col || edited_->row != row)) CommitEditedCell();
  if (!edited_) {
    edited_ = EditedCell{col, row, std::string(StoredCell(col, row)), std::nullopt};
    if (!cells_.IsOwn(row)) edited_->originalPieces = cells_.Pieces(row, 1);
  }
  HeaderWritten(col, row);
  cells_.Set(col, row, text);
  Notify();
}

void Document::CommitEditedCell() {
  if (!edited_) return;
  EditedCell edit = std::move(*edited_);
  edited_.reset();
  if (Cell(edit.col, edit.row) == CellTextOf(edit.original)) {
    // The bytes behind the text, which the editor never showed, were not changed either.
    RestoreEditedRow(edit);
    return;
  }
  Change typing(*this, "typing");
  if (edit.originalPieces) {
    typing.records_.push_back({.kind = Record::Kind::Pieces,
                               .first = edit.row,
                               .third = 1,
                               .pieces = std::move(*edit.originalPieces)});
  } else {
    typing.KeepRow(edit.row);
    // The kept row already holds the typed text: what undo restores is the text before the edit.
    typing.records_.back().rows.back().Set(edit.col, edit.original);
  }
  typing.changed_ = true;
  typing.Commit({edit.col, edit.row, edit.col, edit.row});
}

void Document::RestoreEditedRow(const EditedCell& edit) {
  if (edit.originalPieces) {
    cells_.SplicePieces(edit.row, 1, *edit.originalPieces);
  } else {
    cells_.Set(edit.col, edit.row, edit.original);
  }
}

void Document::RevertEditedCell() {
  if (!edited_) return;
  RestoreEditedRow(*edited_);
  edited_.reset();
  Notify();
}

std::string Document::UndoName() const { return undo_.empty() ? std::string() : undo_.back().name; }

std::string Document::RedoName() const { return redo_.empty() ? std::string() : redo_.back().name; }

void Document::Apply(Record& record, bool forward) {
  switch (record.kind) {
    case Record::Kind::Rows:
      for (std::size_t i = 0; i < record.rows.size(); ++i) {
        const int row = record.first + static_cast<int>(i);
        if (row >= cells_.RowExtent() && record.rows[i].Width() == 0) continue;
        std::swap(record.rows[i], cells_.Row(row));
      }
      break;
    case Record::Kind::HeaderCells:
      for (std::size_t i = 0; i < record.texts.size(); ++i) {
        const int row = record.first + static_cast<int>(i);
        std::string now(cells_.Stored(0, row));
        cells_.Set(0, row, record.texts[i]);
        record.texts[i] = std::move(now);
      }
      break;
    case Record::Kind::Shape:
      std::swap(colCount_, record.shape[0]);
      std::swap(rowCount_, record.shape[1]);
      std::swap(numberedCols_, record.shape[2]);
      std::swap(numberedRows_, record.shape[3]);
      std::swap(numberedHigh_, record.shape[4]);
      cells_.SetNumberedRows(numberedHigh_);
      break;
    case Record::Kind::Pieces: {
      std::vector<RowPiece> now = cells_.Pieces(record.first, record.third);
      int count = 0;
      for (const RowPiece& piece : record.pieces) count += static_cast<int>(piece.count);
      cells_.SplicePieces(record.first, record.third, std::move(record.pieces));
      record.pieces = std::move(now);
      record.third = count;
      break;
    }
    case Record::Kind::ColumnMap:
      std::swap(record.columnMap, cells_.ColumnMap());
      break;
    case Record::Kind::Fields:
      std::swap(fields_, record.fields);
      break;
    case Record::Kind::OuterBytes:
      std::swap(leading_, record.texts[0]);
      std::swap(trailing_, record.texts[1]);
      break;
    case Record::Kind::Rotate:
      cells_.RotateRows(record.first,
                        forward ? record.second : record.first + record.third - record.second,
                        record.third);
      break;
    case Record::Kind::MoveRow:
      if (forward) {
        cells_.MoveRow(record.first, record.second);
      } else {
        cells_.MoveRow(record.second, record.first);
      }
      break;
    case Record::Kind::MoveColumn:
      if (forward) {
        cells_.MoveColumn(record.first, record.second);
      } else {
        cells_.MoveColumn(record.second, record.first);
      }
      break;
  }
}

std::size_t Document::RecordBytes(const Record& record) {
  std::size_t bytes =
      64 + record.fields.size() * sizeof(FieldDesc) + record.texts.size() * sizeof(std::string) +
      record.pieces.size() * sizeof(RowPiece) + record.order.size() * sizeof(std::uint32_t) +
      record.columnMap.size() * sizeof(ColumnSource);
  for (const RowPiece& piece : record.pieces) {
    if (piece.list) bytes += piece.count * sizeof(RowRef);
  }
  for (const CellRow& row : record.rows) bytes += row.AllocatedBytes();
  for (const std::string& text : record.texts) {
    if (text.capacity() > 15) bytes += text.capacity() + 1;
  }
  return bytes;
}

std::optional<GridRect> Document::Undo() {
  CommitEditedCell();
  if (undo_.empty()) return std::nullopt;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  for (auto it = step.records.rbegin(); it != step.records.rend(); ++it) Apply(*it, false);
  ReportRows(step.records, StepDirection::Undone);
  historyBytes_ -= step.bytes;
  step.bytes = 0;
  for (const Record& r : step.records) step.bytes += RecordBytes(r);
  historyBytes_ += step.bytes;
  const GridRect touched = step.touched;
  redo_.push_back(std::move(step));
  Notify();
  return touched;
}

std::optional<GridRect> Document::Redo() {
  CommitEditedCell();
  if (redo_.empty()) return std::nullopt;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  for (Record& record : step.records) Apply(record, true);
  ReportRows(step.records, StepDirection::Redone);
  historyBytes_ -= step.bytes;
  step.bytes = 0;
  for (const Record& r : step.records) step.bytes += RecordBytes(r);
  historyBytes_ += step.bytes;
  const GridRect touched = step.touched;
  undo_.push_back(std::move(step));
  Notify();
  return touched;
}

void Document::Push(Step step, bool collect) {
  // Rows only steps refer to change when steps go, or when a step keeps own rows.
  bool changesHeld = !redo_.empty();
  for (const Record& r : step.records) {
    if (r.kind == Record::Kind::Pieces && RefersToOwnRows(r.pieces)) changesHeld = true;
  }
  for (const Step& dropped : redo_) historyBytes_ -= dropped.bytes;
  redo_.clear();
  step.id = nextId_++;
  historyBytes_ += step.bytes;
  undo_.push_back(std::move(step));
  if (collect && (changesHeld || HistoryBytes() > historyLimit_)) {
    CollectRows();
  }
  // The oldest steps go first; a step larger than the whole limit goes too, once it is done.
  while (HistoryBytes() > historyLimit_ && !undo_.empty()) {
    while (HistoryBytes() > historyLimit_ && !undo_.empty()) {
      baseId_ = undo_.front().id;
      historyBytes_ -= undo_.front().bytes;
      undo_.pop_front();
    }
    if (collect) CollectRows();
  }
}

void Document::CollectRows() {
  std::vector<bool> table;
  cells_.MarkOwnRows(table);
  std::vector<bool> steps(table.size());
  if (edited_ && edited_->originalPieces) CellStore::MarkOwnRows(*edited_->originalPieces, steps);
  const auto mark = [&](const Step& step) {
    for (const Record& r : step.records) {
      if (r.kind == Record::Kind::Pieces) CellStore::MarkOwnRows(r.pieces, steps);
    }
  };
  for (const Step& step : undo_) mark(step);
  for (const Step& step : redo_) mark(step);
  std::vector<bool> used(table.size());
  std::vector<bool> onlySteps(table.size());
  for (std::size_t at = 0; at < table.size(); ++at) {
    used[at] = table[at] || steps[at];
    onlySteps[at] = steps[at] && !table[at];
  }
  cells_.FreeOwnRowsExcept(used);
  heldRowBytes_ = cells_.OwnRowBytes(&onlySteps);
}

void Document::MarkSaved(std::string fileName) {
  CommitEditedCell();
  fileName_ = std::move(fileName);
  savedId_ = Position();
}

bool Document::ReadFromSaved(std::shared_ptr<const StoredRecords> saved) {
  const StoredRecords* source = cells_.Source();
  if (!source || !saved || !ShowsFileLayout() || edited_ || saved->Fields() != fields_ ||
      saved->Count() != static_cast<std::uint64_t>(rowCount_ - 1)) {
    return false;
  }
  const auto convertedOnce = [](const Step& step) {
    return std::any_of(step.records.begin(), step.records.end(),
                       [](const Record& r) { return r.kind == Record::Kind::ColumnMap; });
  };
  // A conversion's values follow the file's records by number: its step needs that file.
  if (std::any_of(undo_.begin(), undo_.end(), convertedOnce) ||
      std::any_of(redo_.begin(), redo_.end(), convertedOnce)) {
    return false;
  }
  const std::vector<std::uint64_t> savedAt = cells_.SavedRecords(rowCount_);
  // The steps first: the records only they keep are read from the file read until now.
  const auto rebase = [&](Step& step) {
    historyBytes_ -= step.bytes;
    step.bytes = 0;
    for (Record& r : step.records) {
      if (r.kind == Record::Kind::Pieces) {
        r.pieces = cells_.RebasedPieces(r.pieces, savedAt, r.first);
      }
      step.bytes += RecordBytes(r);
    }
    historyBytes_ += step.bytes;
  };
  std::for_each(undo_.begin(), undo_.end(), rebase);
  std::for_each(redo_.begin(), redo_.end(), rebase);
  cells_.RebaseSource(std::move(saved), savedAt);
  CollectRows();
  return true;
}

void Document::ClearHistory(bool saved) {
  edited_.reset();
  undo_.clear();
  redo_.clear();
  cells_.DropUnusedOwnRows();
  historyBytes_ = 0;
  heldRowBytes_ = 0;
  baseId_ = nextId_++;
  if (saved) savedId_ = baseId_;
}

// --- Change ------------------------------------------------------------------------------------

Change::Change(Document& document, std::string name, bool record)
    : doc_(document), name_(std::move(name)), recording_(record) {
  if (record) doc_.CommitEditedCell();
  if (!doc_.open_) {
    doc_.open_ = this;
    outermost_ = true;
  }
}

Change::~Change() {
  if (!done_ && recording_) Revert();
  if (!done_ && !recording_ && changed_) doc_.ReportRows(records_, StepDirection::Done);
  if (outermost_) doc_.open_ = nullptr;
}

void Change::Revert() {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) doc_.Apply(*it, false);
  records_.clear();
  done_ = true;
  doc_.Notify();
}

void Change::KeepRow(int row) {
  if (!recording_ || row < 0) return;
  const auto index = static_cast<std::size_t>(row);
  if (index < kept_.size() && kept_[index]) return;
  if (index >= kept_.size()) kept_.resize(index + 1 + index / 2);
  kept_[index] = true;
  if (!doc_.cells_.IsOwn(row)) {
    // A row the document does not hold yet: what undo puts back is the piece it came from.
    KeepPieces(row, 1);
    (void)doc_.cells_.Row(row);
    return;
  }
  CellRow copy = doc_.cells_.Row(row);
  bytes_ += copy.AllocatedBytes();
  // Rows written one after another make one record.
  if (!records_.empty()) {
    Document::Record& last = records_.back();
    if (last.kind == Document::Record::Kind::Rows &&
        last.first + static_cast<int>(last.rows.size()) == row) {
      last.rows.push_back(std::move(copy));
      return;
    }
  }
  Document::Record record{.kind = Document::Record::Kind::Rows, .first = row};
  record.rows.push_back(std::move(copy));
  records_.push_back(std::move(record));
  bytes_ += sizeof(Document::Record);
}

void Change::KeepShape() {
  if (!recording_ || shapeKept_) return;
  shapeKept_ = true;
  Document::Record record{.kind = Document::Record::Kind::Shape};
  record.shape[0] = doc_.colCount_;
  record.shape[1] = doc_.rowCount_;
  record.shape[2] = doc_.numberedCols_;
  record.shape[3] = doc_.numberedRows_;
  record.shape[4] = doc_.numberedHigh_;
  records_.push_back(std::move(record));
  bytes_ += sizeof(Document::Record);
}

void Change::KeepHeaderCell(int row) {
  const auto index = static_cast<std::size_t>(row);
  if (!recording_ || (index < kept_.size() && kept_[index])) return;
  if (!doc_.cells_.IsOwn(row)) return KeepRow(row);
  std::string text(doc_.cells_.Stored(0, row));
  bytes_ += sizeof(std::string) + (text.size() > 15 ? text.size() + 1 : 0);
  if (!records_.empty()) {
    Document::Record& last = records_.back();
    if (last.kind == Document::Record::Kind::HeaderCells &&
        last.first + static_cast<int>(last.texts.size()) == row) {
      last.texts.push_back(std::move(text));
      return;
    }
  }
  Document::Record record{.kind = Document::Record::Kind::HeaderCells, .first = row};
  record.texts.push_back(std::move(text));
  records_.push_back(std::move(record));
  bytes_ += sizeof(Document::Record);
}

void Change::SetCell(int col, int row, std::string_view stored) {
  if (col < 0 || row < 0) return;
  if (doc_.cells_.Stored(col, row) == stored) return;
  if (col == 0 && row > 0) {
    KeepHeaderCell(row);
  } else {
    KeepRow(row);
  }
  if ((row == 0 && col > 0 && col <= doc_.numberedCols_) ||
      (col == 0 && row > 0 && row <= doc_.numberedRows_)) {
    KeepShape();
    doc_.HeaderWritten(col, row);
  }
  doc_.cells_.Set(col, row, stored);
  changed_ = true;
}

CellRow& Change::WritableRow(int row) {
  KeepRow(row);
  changed_ = true;
  return doc_.cells_.Row(row);
}

void Change::ReplaceRow(int row, CellRow content) {
  KeepRow(row);
  doc_.cells_.Row(row) = std::move(content);
  changed_ = true;
}

void Change::RotateRows(int first, int middle, int last) {
  if (first >= middle || middle >= last) return;
  doc_.cells_.RotateRows(first, middle, last);
  changed_ = true;
  if (!recording_) return;
  records_.push_back(
      {.kind = Document::Record::Kind::Rotate, .first = first, .second = middle, .third = last});
  bytes_ += sizeof(Document::Record);
  kept_.clear();  // the kept rows are elsewhere now
}

void Change::MoveRow(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  KeepShape();
  doc_.cells_.MoveRow(from, to);
  changed_ = true;
  doc_.numberedRows_ = std::min(doc_.numberedRows_, std::min(from, to) - 1);
  if (!recording_) return;
  records_.push_back({.kind = Document::Record::Kind::MoveRow, .first = from, .second = to});
  bytes_ += sizeof(Document::Record);
  kept_.clear();
}

void Change::KeepPieces(int first, int count) {
  if (!recording_) return;
  Document::Record record{.kind = Document::Record::Kind::Pieces, .first = first, .third = count};
  record.pieces = doc_.cells_.Pieces(first, count);
  bytes_ += sizeof(Document::Record) + record.pieces.size() * sizeof(RowPiece);
  records_.push_back(std::move(record));
}

void Change::KeepColumnMap() {
  if (!recording_) return;
  Document::Record record{.kind = Document::Record::Kind::ColumnMap};
  record.columnMap = doc_.cells_.ColumnMap();
  bytes_ += sizeof(Document::Record) + record.columnMap.size() * sizeof(ColumnSource);
  records_.push_back(std::move(record));
}

namespace {

// The texts of a row that stay where they are when the rows are put in a new order: the
// header cell and the cells from column keepFrom on.
std::vector<std::string> StayingTexts(const CellRow& row, int keepFrom) {
  std::vector<std::string> texts{std::string(row.Stored(0))};
  for (int c = keepFrom; c < row.Width(); ++c) texts.emplace_back(row.Stored(c));
  return texts;
}

}  // namespace

void Change::PermuteRows(int first, std::vector<std::uint32_t> order) {
  if (order.empty()) return;
  const auto count = static_cast<int>(order.size());
  const int keepFrom = doc_.colCount_;
  CellStore& cells = doc_.cells_;
  // Rows of the file show texts that stay only where its columns reach past the table.
  const bool fileBeyond = cells.ShowsFileFieldsFrom(keepFrom);
  std::vector<std::pair<int, std::vector<std::string>>> staying;
  const auto keep = [&](int r) {
    staying.emplace_back(r, StayingTexts(std::as_const(cells).Row(r), keepFrom));
  };
  if (fileBeyond) {
    for (int r = first; r < first + count; ++r) keep(r);
  } else {
    cells.ForEachOwnRow(first, first + count, keep);
  }
  const std::vector<RowRef> refs = cells.Refs(first, count);
  auto ordered = std::make_shared<std::vector<RowRef>>(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) (*ordered)[i] = refs[order[i]];
  KeepPieces(first, count);
  if (recording_) {
    records_.back().meaning = Document::Record::Meaning::Reordered;
    records_.back().order = order;
    bytes_ += order.size() * sizeof(std::uint32_t);
  }
  kept_.clear();
  cells.SplicePieces(first, count, {RowPiece{.first = {}, .count = order.size(), .list = ordered}});
  changed_ = true;
  bytes_ += order.size() * sizeof(RowRef);
  // Rows of the document's own that arrived where such a row was not take that place's texts.
  std::vector<int> arrived;
  cells.ForEachOwnRow(first, first + count, [&](int r) { arrived.push_back(r); });
  std::sort(staying.begin(), staying.end());
  const auto sorted = static_cast<std::ptrdiff_t>(staying.size());
  for (const int r : arrived) {
    const auto end = staying.begin() + sorted;
    const auto it = std::lower_bound(staying.begin(), end, r,
                                     [](const auto& s, int row) { return s.first < row; });
    if (it != end && it->first == r) continue;
    keep(r);
    staying.back().second = StayingTexts(CellRow(), keepFrom);
    char buf[16];
    if (r <= doc_.numberedHigh_) staying.back().second[0] = Decimal(r - 1, buf);
  }
  for (auto& [r, texts] : staying) {
    const int width = std::max(std::as_const(cells).Row(r).Width(),
                               keepFrom + static_cast<int>(texts.size()) - 1);
    SetCell(0, r, texts[0]);
    for (int c = keepFrom; c < width; ++c) {
      const auto i = static_cast<std::size_t>(c - keepFrom + 1);
      SetCell(c, r, i < texts.size() ? texts[i] : std::string());
    }
  }
  kept_.clear();
}

void Change::EmptyRows(int first, int count) {
  if (count <= 0) return;
  KeepPieces(first, count);
  kept_.clear();
  doc_.cells_.SplicePieces(first, count,
                           {RowPiece{.first = {}, .count = static_cast<std::uint64_t>(count)}});
  changed_ = true;
}

void Change::RemoveRows(int first, int count, int last) {
  if (count <= 0 || first + count > last) return;
  CellStore& cells = doc_.cells_;
  std::vector<RowPiece> pieces = cells.Pieces(first + count, last - first - count);
  std::vector<RowPiece> tail = cells.Pieces(last - count, count);
  pieces.insert(pieces.end(), tail.begin(), tail.end());
  KeepPieces(first, last - first);
  if (recording_) {
    records_.back().meaning = Document::Record::Meaning::Removed;
    records_.back().second = count;
  }
  kept_.clear();
  cells.SplicePieces(first, last - first, std::move(pieces));
  // Rows of the document's own now stand twice; the ones past the table get copies.
  cells.UnshareOwnRows(last - count, last);
  changed_ = true;
}

void Change::KeepRowsPast(int rows) {
  std::vector<int> past;
  const int extent = doc_.cells_.RowExtent();
  for (int r = rows; r < extent; ++r) {
    if (doc_.cells_.SourceRecord(r)) past.push_back(r);
  }
  for (const int r : past) {
    KeepRow(r);
    (void)doc_.cells_.Row(r);
  }
}

void Change::RemapColumns(int left, int cols, int rows, const std::function<int(int)>& from) {
  KeepRowsPast(rows);
  KeepColumnMap();
  std::vector<ColumnSource>& map = doc_.cells_.ColumnMap();
  if (map.size() < static_cast<std::size_t>(cols)) map.resize(static_cast<std::size_t>(cols));
  const std::vector<ColumnSource> was = map;
  for (int c = left; c < cols; ++c) map[c] = from(c) < 0 ? ColumnSource{} : was[from(c)];
  std::vector<int> own;
  doc_.cells_.ForEachOwnRow(1, rows, [&](int r) { own.push_back(r); });
  std::vector<std::string> texts;
  for (const int r : own) {
    if (std::as_const(doc_.cells_).Row(r).Width() <= left) continue;  // nothing but empty texts
    CellRow& row = WritableRow(r);
    texts.clear();
    for (int c = left; c < cols; ++c) texts.emplace_back(from(c) < 0 ? "" : row.Stored(from(c)));
    for (int c = left; c < cols; ++c) row.Set(c, texts[static_cast<std::size_t>(c - left)]);
  }
  changed_ = true;
}

void Change::InsertEmptyColumns(int left, int width, int cols, int rows) {
  if (width <= 0 || left + width > cols) return;
  RemapColumns(left, cols, rows, [&](int c) { return c < left + width ? -1 : c - width; });
}

void Change::RemoveColumns(int left, int width, int cols, int rows) {
  if (width <= 0 || left + width > cols) return;
  RemapColumns(left, cols, rows, [&](int c) { return c < cols - width ? c + width : c; });
}

void Change::OpenRecords(std::shared_ptr<const StoredRecords> records) {
  CellStore& cells = doc_.cells_;
  const auto fieldCount = static_cast<int>(doc_.fields_.size());
  const std::uint64_t count = records ? records->Count() : 0;
  const int last = static_cast<int>(std::min<std::uint64_t>(
      count, static_cast<std::uint64_t>(std::max(cells.RowExtent() - 1, 0))));
  // What the rows held outside the fields stays: their header text and texts beyond.
  std::vector<std::pair<int, CellRow>> kept;
  char buf[16];
  const auto keep = [&](int r) {
    const CellRow& row = std::as_const(cells).Row(r);
    // A header text other than the number the row shows anyway is the row's own.
    const std::string_view number = r <= doc_.numberedHigh_ ? Decimal(r - 1, buf) : "";
    const bool header = !row.Get(0).empty() && row.Get(0) != number;
    if (!header && row.Width() <= fieldCount + 1) return;
    CellRow outside;
    if (header) outside.Set(0, row.Get(0));
    for (int c = fieldCount + 1; c < row.Width(); ++c) outside.Set(c, row.Stored(c));
    kept.emplace_back(r, std::move(outside));
  };
  // Rows of the file open before show texts beyond the fields only where its columns reach.
  if (cells.ShowsFileFieldsFrom(fieldCount + 1)) {
    for (int r = 1; r <= last; ++r) keep(r);
  } else {
    cells.ForEachOwnRow(1, last + 1, keep);
  }
  const int extent = cells.RowExtent();
  const auto firstPast = static_cast<int>(std::min<std::uint64_t>(count + 1, INT32_MAX));
  std::vector<RowPiece> past = cells.Pieces(firstPast, std::max(extent - firstPast, 0));
  cells.SetSource(std::move(records));
  cells.SplicePieces(firstPast, 0, std::move(past));
  for (auto& [r, outside] : kept) {
    CellRow& row = cells.Row(r);
    if (!outside.Get(0).empty()) row.Set(0, outside.Get(0));
    for (int c = fieldCount + 1; c < outside.Width(); ++c) row.Set(c, outside.Stored(c));
  }
  changed_ = true;
}

void Change::SetColumnValues(int col, int rows, std::shared_ptr<const ConvertedColumn> values) {
  if (col < 1 || !values) return;
  KeepRowsPast(rows);
  KeepColumnMap();
  bytes_ += values->Bytes();
  std::vector<ColumnSource>& map = doc_.cells_.ColumnMap();
  if (map.size() <= static_cast<std::size_t>(col)) map.resize(static_cast<std::size_t>(col) + 1);
  map[static_cast<std::size_t>(col)].values = std::move(values);
  changed_ = true;
}

void Change::MoveColumn(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  KeepShape();
  doc_.cells_.MoveColumn(from, to);
  changed_ = true;
  doc_.numberedCols_ = std::min(doc_.numberedCols_, std::min(from, to) - 1);
  if (!recording_) return;
  records_.push_back({.kind = Document::Record::Kind::MoveColumn, .first = from, .second = to});
  bytes_ += sizeof(Document::Record);
}

// The descriptors are kept whole once per change, so that later changes of them cost nothing
// more.
void Change::KeepFields() {
  if (!recording_ || fieldsKept_) return;
  fieldsKept_ = true;
  Document::Record record{.kind = Document::Record::Kind::Fields};
  record.fields = doc_.fields_;
  bytes_ += sizeof(Document::Record) + record.fields.size() * sizeof(FieldDesc);
  records_.push_back(std::move(record));
}

void Change::SetFields(std::vector<FieldDesc> fields) {
  if (fields == doc_.fields_) return;
  KeepFields();
  doc_.fields_ = std::move(fields);
  changed_ = true;
}

void Change::ResizeFields(std::size_t count) {
  if (count == doc_.fields_.size()) return;
  KeepFields();
  doc_.fields_.resize(count);
  changed_ = true;
}

void Change::SetField(std::size_t index, FieldDesc field) {
  if (index >= doc_.fields_.size() || doc_.fields_[index] == field) return;
  KeepFields();
  doc_.fields_[index] = field;
  changed_ = true;
}

void Change::SetOuterBytes(std::string leading, std::string trailing) {
  if (leading == doc_.leading_ && trailing == doc_.trailing_) return;
  if (recording_) {
    Document::Record record{.kind = Document::Record::Kind::OuterBytes};
    record.texts = {doc_.leading_, doc_.trailing_};
    bytes_ += sizeof(Document::Record) + doc_.leading_.size() + doc_.trailing_.size();
    records_.push_back(std::move(record));
  }
  doc_.leading_ = std::move(leading);
  doc_.trailing_ = std::move(trailing);
  changed_ = true;
}

void Change::SetSize(int colCount, int rowCount, const Progress& progress) {
  colCount = std::max(colCount, 1);
  rowCount = std::max(rowCount, 1);
  if (colCount != doc_.colCount_ || rowCount != doc_.rowCount_) {
    KeepShape();
    doc_.colCount_ = colCount;
    doc_.rowCount_ = rowCount;
    changed_ = true;
  }
  NumberHeaders(progress);
  doc_.Notify();
}

void Change::RenumberRowsFrom(int row) {
  if (row - 1 >= doc_.numberedRows_) return;
  KeepShape();
  doc_.numberedRows_ = row - 1;
}

void Change::NumberHeaders(const Progress& progress) {
  char buf[16];
  if (doc_.numberedCols_ + 1 >= doc_.colCount_ && doc_.numberedRows_ + 1 >= doc_.rowCount_) return;
  KeepShape();
  for (int c = doc_.numberedCols_ + 1; c < doc_.colCount_; ++c) {
    const std::string_view number = Decimal(c - 1, buf);
    if (doc_.cells_.Get(c, 0) == number) continue;
    KeepRow(0);
    doc_.cells_.Set(c, 0, number);
    changed_ = true;
  }
  const int first = doc_.numberedRows_ + 1;
  // Rows the document does not hold show their numbers; only its own rows are written.
  std::vector<int> own;
  doc_.cells_.ForEachOwnRow(first, doc_.rowCount_, [&](int r) { own.push_back(r); });
  for (std::size_t i = 0; i < own.size(); ++i) {
    if (i % kRowsPerReport == 0) ReportProgress(progress, i, own.size());
    const int r = own[i];
    const std::string_view number = Decimal(r - 1, buf);
    if (doc_.cells_.Get(0, r) == number) continue;
    KeepHeaderCell(r);
    doc_.cells_.Set(0, r, number);
    changed_ = true;
  }
  if (first < doc_.rowCount_) ReportProgress(progress, 1, 1);
  if (doc_.rowCount_ - 1 > doc_.numberedHigh_) {
    // Rows the document does not hold that were never numbered read empty until now.
    changed_ = true;
    doc_.numberedHigh_ = doc_.rowCount_ - 1;
    doc_.cells_.SetNumberedRows(doc_.numberedHigh_);
  }
  doc_.numberedCols_ = std::max(doc_.numberedCols_, doc_.colCount_ - 1);
  doc_.numberedRows_ = std::max(doc_.numberedRows_, doc_.rowCount_ - 1);
}

void Change::Commit(GridRect touched) {
  done_ = true;
  // A change that changed nothing is no step; what it kept describes the document as it is.
  if (changed_) doc_.ReportRows(records_, StepDirection::Done);
  if (recording_ && changed_) {
    doc_.Push({.name = std::move(name_),
               .touched = touched,
               .records = std::move(records_),
               .bytes = bytes_},
              outermost_);
  }
  doc_.Notify();
}

}  // namespace recedit
