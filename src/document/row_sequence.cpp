/*
 * Keeps the grid's rows as runs in pieces_, with starts_ in step and size_ as the sum of the
 * counts. Lookups search starts_ for the piece and add the offset inside it. Edits go through
 * Splice, which cuts at both ends of the range, replaces the pieces between, renumbers, joins
 * neighbours that continue each other and trims empty rows from the end. Between those steps
 * starts_ may be out of date, so their order matters.
 */
#include "row_sequence.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace recedit {

namespace {

// Source 5 with count 3 is continued by Source 8. Plus leaves an empty reference as it is, so two
// empty runs always join; list pieces never do.
bool Continues(const RowPiece& a, const RowPiece& b) {
  if (a.list || b.list || a.first.kind() != b.first.kind()) return false;
  return a.first.Plus(a.count) == b.first;
}

// The part shares the list and only moves its start, so cutting copies no references.
RowPiece Part(const RowPiece& piece, std::uint64_t from, std::uint64_t count) {
  RowPiece part = piece;
  part.count = count;
  if (piece.list) {
    part.listStart += from;
  } else {
    part.first = piece.first.Plus(from);
  }
  return part;
}

}  // namespace

// For starts 0, 4, 9 and row 6 the search stops at 9, and the piece before it, index 1, holds the
// row.
std::size_t RowSequence::PieceOf(std::uint64_t row) const {
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), row);
  return static_cast<std::size_t>(std::distance(starts_.begin(), it)) - 1;
}

RowRef RowSequence::At(std::uint64_t row) const {
  if (row >= size_) return {};
  const std::size_t i = PieceOf(row);
  return pieces_[i].At(row - starts_[i]);
}

std::size_t RowSequence::SplitAt(std::uint64_t row) {
  if (row >= size_) {
    if (row > size_) {
      pieces_.push_back({.first = {}, .count = row - size_});
      starts_.push_back(size_);
      size_ = row;
    }
    return pieces_.size();
  }
  const std::size_t i = PieceOf(row);
  const std::uint64_t offset = row - starts_[i];
  if (offset == 0) return i;
  // Taken before the head is shortened, since it needs the old count: a piece of 5 cut at offset 2
  // leaves 2 and 3.
  RowPiece tail = Part(pieces_[i], offset, pieces_[i].count - offset);
  pieces_[i].count = offset;
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
  starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(i) + 1, row);
  return i + 1;
}

std::vector<RowPiece> RowSequence::Slice(std::uint64_t first, std::uint64_t count) const {
  std::vector<RowPiece> out;
  std::uint64_t row = first;
  const std::uint64_t end = first + count;
  while (row < end && row < size_) {
    const std::size_t i = PieceOf(row);
    const std::uint64_t offset = row - starts_[i];
    const std::uint64_t n = std::min(pieces_[i].count - offset, end - row);
    out.push_back(Part(pieces_[i], offset, n));
    row += n;
  }
  if (row < end) out.push_back({.first = {}, .count = end - row});
  return out;
}

void RowSequence::Renumber(std::size_t from) {
  starts_.resize(pieces_.size());
  // Needs starts_ to be right for the piece before from; what follows is recomputed.
  std::uint64_t row = from == 0 ? 0 : starts_[from - 1] + pieces_[from - 1].count;
  for (std::size_t i = from; i < pieces_.size(); ++i) {
    starts_[i] = row;
    row += pieces_[i].count;
  }
  size_ = row;
}

void RowSequence::MergeAround(std::size_t first, std::size_t last) {
  // Pieces [first, last) are new; each may continue the one before it.
  first = first > 0 ? first - 1 : 0;
  // The window takes in the neighbour on each side, so the pieces that meet after a plain deletion
  // are joined too.
  last = std::min(last + 1, pieces_.size());
  std::size_t out = first;
  for (std::size_t i = first + 1; i < last; ++i) {
    if (Continues(pieces_[out], pieces_[i])) {
      pieces_[out].count += pieces_[i].count;
    } else {
      ++out;
      if (out != i) pieces_[out] = std::move(pieces_[i]);
    }
  }
  if (last > first) {
    const std::size_t removed = last - (out + 1);
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(out) + 1,
                  pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(out) + 1,
                  starts_.begin() + static_cast<std::ptrdiff_t>(out + 1 + removed));
  }
}

void RowSequence::Splice(std::uint64_t first, std::uint64_t count, std::vector<RowPiece> pieces) {
  // A piece without rows would share its start with the next one, while the search relies on
  // rising starts.
  std::erase_if(pieces, [](const RowPiece& p) { return p.count == 0; });
  const std::size_t from = SplitAt(first);
  std::size_t to = from;
  // If SplitAt grew the sequence, first now equals size_ and there is nothing to remove. The
  // second cut lies behind the first, so from stays valid.
  if (count > 0 && first < size_) {
    to = SplitAt(std::min(first + count, size_));
  }
  pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(from),
                pieces_.begin() + static_cast<std::ptrdiff_t>(to));
  const std::size_t added = pieces.size();
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(from),
                 std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
  starts_.resize(std::min(starts_.size(), from));
  Renumber(from);
  MergeAround(from, from + added);
  // Merging may have lengthened the piece before from, so numbering restarts there.
  Renumber(from > 0 ? from - 1 : 0);
  // Empty rows at the end are no rows.
  while (!pieces_.empty() && !pieces_.back().list &&
         pieces_.back().first.kind() == RowRef::Kind::Empty) {
    // Also takes back growth that brought no content: deleting at row 10 of 4 filled rows adds 6
    // empty ones, then drops them.
    size_ -= pieces_.back().count;
    pieces_.pop_back();
    starts_.pop_back();
  }
}

void RowSequence::Set(std::uint64_t row, RowRef ref) {
  if (row < size_ && At(row) == ref) return;
  Splice(row, 1, {RowPiece{.first = ref, .count = 1}});
}

void RowSequence::ForEach(RowRef::Kind kind, std::uint64_t first, std::uint64_t last,
                          const std::function<void(std::uint64_t, RowRef)>& visit) const {
  last = std::min(last, size_);
  if (first >= last) return;
  for (std::size_t i = PieceOf(first); i < pieces_.size() && starts_[i] < last; ++i) {
    const RowPiece& piece = pieces_[i];
    // Only a list can mix kinds, so its rows are tested one by one below.
    if (!piece.list && piece.first.kind() != kind) continue;
    const std::uint64_t from = std::max(first, starts_[i]);
    const std::uint64_t to = std::min(last, starts_[i] + piece.count);
    for (std::uint64_t row = from; row < to; ++row) {
      const RowRef ref = piece.At(row - starts_[i]);
      if (ref.kind() == kind) visit(row, ref);
    }
  }
}

}  // namespace recedit
