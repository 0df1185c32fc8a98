/*
 * Undo records that exchange what they hold with what the document holds, so that one Apply serves
 * both undo and redo and ignores its direction. After an Apply the record keeps the state just
 * replaced, so undo and redo have to alternate. ReportRows describes the touched rows, where the
 * direction can matter, and Bytes estimates the memory a record costs.
 */
#include "row_records.h"

#include <algorithm>

namespace recedit {

namespace {

// What a text costs beyond its string.
std::size_t TextBytes(const std::string& text) {
  // Texts of up to 15 characters are taken to lie inside the string object; a capacity of 31 adds
  // 32 bytes with the closing zero.
  return text.capacity() > 15 ? text.capacity() + 1 : 0;
}

template <typename Visit>
void ForEachRef(const std::vector<RowPiece>& pieces, Visit visit) {
  for (const RowPiece& piece : pieces) {
    // A run without a list has one kind throughout, so its first reference answers for all; a list
    // may mix kinds and is walked until visit returns true.
    for (std::uint64_t k = 0; k < (piece.list ? piece.count : 1); ++k) {
      if (visit(piece.At(k))) return;
    }
  }
}

bool RefersTo(const std::vector<RowPiece>& pieces, RowRef::Kind kind) {
  bool found = false;
  ForEachRef(pieces, [&](const RowRef& ref) { return found = ref.kind() == kind; });
  return found;
}

}  // namespace

void RowsRecord::Apply(DocumentContent& content, bool) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const int row = first_ + static_cast<int>(i);
    // An empty saved row and a row past the extent have nothing to exchange.
    if (row >= content.cells.RowExtent() && items_[i].Width() == 0) continue;
    std::swap(items_[i], content.cells.Row(row));
  }
}

void RowsRecord::ReportRows(bool, std::vector<RowChange>& changes) const {
  changes.push_back(
      {RowChange::Kind::Written, first_, 0, first_ + static_cast<int>(items_.size())});
}

std::size_t RowsRecord::Bytes() const {
  std::size_t bytes = sizeof(*this);
  for (const CellRow& row : items_) bytes += row.AllocatedBytes();
  return bytes;
}

void HeaderCellsRecord::Apply(DocumentContent& content, bool) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const int row = first_ + static_cast<int>(i);
    std::string now(content.cells.Stored(0, row));
    content.cells.Set(0, row, items_[i]);
    items_[i] = std::move(now);
  }
}

std::size_t HeaderCellsRecord::Bytes() const {
  std::size_t bytes = sizeof(*this) + items_.size() * sizeof(std::string);
  for (const std::string& text : items_) bytes += TextBytes(text);
  return bytes;
}

void PiecesRecord::Apply(DocumentContent& content, bool) {
  std::vector<RowPiece> now = content.cells.Pieces(first_, count_);
  int count = 0;
  // Summed before the exchange below gives pieces_ away. If 3 rows are replaced by pieces of 5,
  // count_ becomes 5, so the next Apply takes back exactly those.
  for (const RowPiece& piece : pieces_) count += static_cast<int>(piece.count);
  content.cells.SplicePieces(first_, count_, std::exchange(pieces_, std::move(now)));
  count_ = count;
}

void PiecesRecord::ReportRows(bool forward, std::vector<RowChange>& changes) const {
  using Kind = RowChange::Kind;
  switch (meaning_) {
    case Meaning::Written:
      changes.push_back({Kind::Written, first_, 0, first_ + count_});
      break;
    case Meaning::Removed: {
      const int last = first_ + count_;
      const int middle = first_ + removed_;
      // With first_ 10, count_ 5 and removed_ 2, last is 15 and the split is row 12 going forward;
      // going back it is 10 + 15 - 12 = 13.
      changes.push_back({Kind::Turned, first_, forward ? middle : first_ + last - middle, last});
      changes.push_back({Kind::Written, last - removed_, 0, last});
      break;
    }
    case Meaning::Reordered:
      // The change gets the address of order_, not a copy, so it must be used while this record
      // lives.
      changes.push_back({Kind::Reordered, first_, 0, first_ + static_cast<int>(order_.size()),
                         &order_, !forward});
      break;
  }
}

std::size_t PiecesRecord::Bytes() const {
  std::size_t bytes =
      sizeof(*this) + pieces_.size() * sizeof(RowPiece) + order_.size() * sizeof(std::uint32_t);
  for (const RowPiece& piece : pieces_) {
    if (piece.list) bytes += piece.count * sizeof(RowRef);
  }
  return bytes;
}

bool PiecesRecord::KeepsOwnRows() const { return RefersTo(pieces_, RowRef::Kind::Own); }

void PiecesRecord::MarkOwnRows(std::vector<bool>& used) const {
  CellStore::MarkOwnRows(pieces_, used);
}

void PiecesRecord::RebaseFileRecords(CellStore& cells, const std::vector<std::uint64_t>& savedAt) {
  pieces_ = cells.RebasedPieces(pieces_, savedAt, first_);
}

}  // namespace recedit
