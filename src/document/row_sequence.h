#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace recedit {

// What a grid row is: a record of the open file, a row of the document's own, or an empty row.
// The kind is in the top bits, so that a run of rows is a run of references.
class RowRef {
 public:
  enum class Kind : std::uint8_t { Empty = 0, Source = 1, Own = 2 };
  constexpr RowRef() = default;
  static constexpr RowRef Make(Kind kind, std::uint64_t index) {
    return RowRef((static_cast<std::uint64_t>(kind) << kKindShift) | index);
  }
  [[nodiscard]] constexpr Kind kind() const { return static_cast<Kind>(bits_ >> kKindShift); }
  [[nodiscard]] constexpr std::uint64_t index() const { return bits_ & kIndexMask; }
  [[nodiscard]] constexpr RowRef Plus(std::uint64_t n) const {
    return kind() == Kind::Empty ? *this : RowRef(bits_ + n);
  }
  friend constexpr bool operator==(RowRef, RowRef) = default;

 private:
  static constexpr int kKindShift = 62;
  static constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kKindShift) - 1;
  constexpr explicit RowRef(std::uint64_t bits) : bits_(bits) {}
  std::uint64_t bits_ = 0;
};

// A stretch of rows: count consecutive references from first, or count references of a shared
// list from first (the order a sort made).
struct RowPiece {
  RowRef first;
  std::uint64_t count = 0;
  std::shared_ptr<const std::vector<RowRef>> list{};
  std::uint64_t listStart = 0;

  [[nodiscard]] RowRef At(std::uint64_t k) const {
    return list ? (*list)[listStart + k] : first.Plus(k);
  }
};

// The grid's rows as a piece table: inserting, deleting, moving and reordering rows edit pieces,
// never rows, so their cost follows the number of pieces, not of rows. Rows past Size() are empty.
class RowSequence {
 public:
  [[nodiscard]] std::uint64_t Size() const { return size_; }
  [[nodiscard]] RowRef At(std::uint64_t row) const;
  // Rows [first, first + count) as pieces; past Size() they are empty.
  [[nodiscard]] std::vector<RowPiece> Slice(std::uint64_t first, std::uint64_t count) const;
  // Replaces rows [first, first + count) with pieces (of any total length); rows after them
  // shift. Grows the sequence with empty rows when first is past its end.
  void Splice(std::uint64_t first, std::uint64_t count, std::vector<RowPiece> pieces);
  void Set(std::uint64_t row, RowRef ref);
  // Calls visit(row, ref) for every row of [first, last) whose reference is of this kind,
  // stepping over runs of other kinds whole.
  void ForEach(RowRef::Kind kind, std::uint64_t first, std::uint64_t last,
               const std::function<void(std::uint64_t, RowRef)>& visit) const;
  [[nodiscard]] std::size_t PieceCount() const { return pieces_.size(); }

 private:
  // The piece holding row (row < size_), by binary search over the pieces' first rows.
  [[nodiscard]] std::size_t PieceOf(std::uint64_t row) const;
  // Makes row a piece boundary; returns the index of the piece that starts there.
  std::size_t SplitAt(std::uint64_t row);
  void Renumber(std::size_t from);
  void MergeAround(std::size_t first, std::size_t last);

  std::vector<RowPiece> pieces_;
  std::vector<std::uint64_t> starts_;  // starts_[i] is the first row of pieces_[i]
  std::uint64_t size_ = 0;
};

}  // namespace recedit
