#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "row_buffer.h"

namespace recedit {

// The text a cell shows when it stores these bytes: those before the first zero byte.
[[nodiscard]] std::string_view CellTextOf(std::string_view stored);

// The texts of one grid row in a single allocation: a table of (offset, length) slots followed
// by the bytes of the texts. Short texts cost no allocation of their own; a replaced text
// leaves garbage that is dropped whenever the buffer is rebuilt.
//
// A cell stores bytes, normally its text. A string field read from a file may hold bytes after
// its first zero; they are stored too, after the text, so that a save writes the field back as
// it was read, but every reader of the text sees only the bytes before the zero.
class CellRow {
 public:
  CellRow() = default;
  CellRow(const CellRow& other);
  CellRow& operator=(const CellRow& other);
  CellRow(CellRow&&) noexcept = default;
  CellRow& operator=(CellRow&&) noexcept = default;

  // The text of column col (CellTextOf its stored bytes); empty for a column never written.
  // Valid until the row changes.
  [[nodiscard]] std::string_view Get(int col) const;
  // Every byte column col stores: its text, then, when it has them, a zero and the bytes
  // after it. Valid until the row changes.
  [[nodiscard]] std::string_view Stored(int col) const;
  // Replaces what column col stores, whole. stored may point into this row.
  void Set(int col, std::string_view stored);
  // Empties the row, keeping its buffer for the texts that come next.
  void Clear();
  // Prepares room for columns [0, cols) and textBytes bytes, so that filling them allocates once.
  void Reserve(int cols, std::size_t textBytes);
  // Moves the text of column from to column to; those between shift one place towards from.
  void MoveColumn(int from, int to);
  // Number of columns that hold a slot (texts beyond read empty).
  [[nodiscard]] int Width() const { return static_cast<int>(slots_); }
  // What the row costs in memory, its own object included.
  [[nodiscard]] std::size_t AllocatedBytes() const {
    return sizeof(CellRow) + (buf_ ? slotCap_ * sizeof(Slot) + byteCap_ + sizeof(void*) : 0);
  }

 private:
  struct Slot {
    std::uint32_t offset;
    std::uint32_t length : 31;
    // The stored bytes hold a zero: the text ends before it. Only such cells pay for a search.
    std::uint32_t holdsZero : 1;
  };
  [[nodiscard]] Slot* Slots() const { return reinterpret_cast<Slot*>(buf_.get()); }
  [[nodiscard]] char* Bytes() const { return buf_.get() + slotCap_ * sizeof(Slot); }
  void Rebuild(std::uint32_t slotCap, std::size_t byteCap);

  RowBuffer buf_;
  std::uint32_t slots_ = 0;
  std::uint32_t slotCap_ = 0;
  std::uint32_t used_ = 0;
  std::uint32_t byteCap_ = 0;
  std::uint32_t garbage_ = 0;
};

}  // namespace recedit
