/*
 * Keeps a row's texts in one buffer, the slot table first and the bytes behind it. Set overwrites
 * an old text or appends after the bytes in use, counting what it abandons as garbage; Rebuild
 * copies the live texts to a new buffer when room runs out or garbage piles up. Offsets count from
 * the end of the slot table, whose place follows from slotCap_, so the buffer and slotCap_ must
 * change together.
 */
#include "cell_row.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace recedit {

namespace {

// The longest bytes one cell stores: the slot's length has 31 bits.
constexpr std::size_t kMaxStoredBytes = (std::size_t{1} << 31) - 1;

}  // namespace

std::string_view CellTextOf(std::string_view stored) { return stored.substr(0, stored.find('\0')); }

CellRow::CellRow(const CellRow& other) { *this = other; }

// One copy of the slots and bytes in use: a row is copied whole for every undo record.
CellRow& CellRow::operator=(const CellRow& other) {
  if (this == &other) return *this;
  if (other.slots_ == 0) {
    *this = CellRow();
    return *this;
  }
  const std::size_t slotBytes = other.slots_ * sizeof(Slot);
  RowBuffer buf(AllocateRowBuffer(slotBytes + other.used_));
  std::memcpy(buf.get(), other.buf_.get(), slotBytes);
  std::memcpy(buf.get() + slotBytes, other.Bytes(), other.used_);
  buf_ = std::move(buf);
  // The copy has no spare room, so its first longer text causes a rebuild. The bytes came over as
  // they lay, garbage included, which is why the offsets still hold and garbage_ is taken over.
  slots_ = slotCap_ = other.slots_;
  used_ = byteCap_ = other.used_;
  garbage_ = other.garbage_;
  return *this;
}

std::string_view CellRow::Get(int col) const {
  if (col < 0 || static_cast<std::uint32_t>(col) >= slots_) return {};
  const Slot& s = Slots()[col];
  const std::string_view stored(Bytes() + s.offset, s.length);
  return s.holdsZero ? CellTextOf(stored) : stored;
}

std::string_view CellRow::Stored(int col) const {
  if (col < 0 || static_cast<std::uint32_t>(col) >= slots_) return {};
  const Slot& s = Slots()[col];
  return {Bytes() + s.offset, s.length};
}

// Needs slotCap of at least slots_ and room for every live byte. The row's members change only
// after all texts are copied, since Slots() and Bytes() must find the old buffer until then.
void CellRow::Rebuild(std::uint32_t slotCap, std::size_t byteCap) {
  if (byteCap > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  RowBuffer buf(AllocateRowBuffer(slotCap * sizeof(Slot) + byteCap));
  auto* slots = reinterpret_cast<Slot*>(buf.get());
  char* bytes = buf.get() + slotCap * sizeof(Slot);
  std::uint32_t used = 0;
  for (std::uint32_t c = 0; c < slots_; ++c) {
    const Slot& s = Slots()[c];
    std::memcpy(bytes + used, Bytes() + s.offset, s.length);
    slots[c] = s;
    slots[c].offset = used;
    used += s.length;
  }
  // Set and MoveColumn may raise slots_ past columns nobody wrote; zeroed slots make those read as
  // empty.
  for (std::uint32_t c = slots_; c < slotCap; ++c) slots[c] = {0, 0, 0};
  buf_ = std::move(buf);
  slotCap_ = slotCap;
  byteCap_ = static_cast<std::uint32_t>(byteCap);
  used_ = used;
  garbage_ = 0;
}

void CellRow::Clear() {
  // Old lengths must go too: Set takes a slot's length as room it may overwrite, and would write
  // at an offset that no longer belongs to that column.
  if (buf_) std::fill(Slots(), Slots() + slotCap_, Slot{0, 0, 0});
  slots_ = 0;
  used_ = 0;
  garbage_ = 0;
}

void CellRow::Reserve(int cols, std::size_t textBytes) {
  auto wantSlots = static_cast<std::uint32_t>(std::max(cols, 0));
  std::size_t live = used_ - garbage_;
  // Garbage counts as taken here, because new texts are appended after used_; only a rebuild wins
  // it back.
  if (wantSlots <= slotCap_ && used_ + textBytes <= byteCap_) return;
  Rebuild(std::max(wantSlots, slotCap_), live + textBytes);
}

void CellRow::Set(int col, std::string_view text) {
  if (col < 0) return;
  const auto c = static_cast<std::uint32_t>(col);
  if (c >= slots_ && text.empty()) return;  // unwritten cells already read empty
  if (text.size() > kMaxStoredBytes) throw std::bad_alloc();

  // text may live in this row's buffer, which a rebuild frees.
  std::string keep;
  if (buf_ && text.data() >= buf_.get() && text.data() < Bytes() + byteCap_) {
    keep.assign(text);
    text = keep;
  }

  if (c >= slotCap_ || used_ + text.size() > byteCap_) {
    const std::uint32_t oldLength = c < slots_ ? Slots()[c].length : 0;
    if (c < slots_ && text.size() <= oldLength) {
      // Fits where the old text was: no rebuild needed.
    } else {
      std::uint32_t slotCap = std::max(slotCap_, c + 1);
      // Slots grow by half: with 8 slots, writing column 8 asks for 12 rather than 9.
      if (c >= slotCap_) slotCap = std::max(slotCap, slotCap_ + slotCap_ / 2);
      // The rebuild still copies the old text of this column; it becomes garbage below.
      std::size_t live = used_ - garbage_;
      // Leaves half as much again free: 100 live bytes and a new text of 20 give room for 180.
      Rebuild(slotCap, live + text.size() + (live + text.size()) / 2);
    }
  }
  if (c >= slots_) slots_ = c + 1;

  Slot& s = Slots()[c];
  const std::uint32_t oldLength = s.length;
  const auto length = static_cast<std::uint32_t>(text.size());
  if (length <= oldLength) {
    // An empty view may carry a null pointer, which memmove must not be given.
    if (!text.empty()) std::memmove(Bytes() + s.offset, text.data(), text.size());
    // The text keeps its offset, and the tail of the old one is lost until a rebuild: 10 bytes
    // replaced by 4 leave 6 as garbage.
    garbage_ += oldLength - length;
  } else {
    std::memcpy(Bytes() + used_, text.data(), text.size());
    garbage_ += oldLength;
    s.offset = used_;
    used_ += length;
  }
  s.length = length;
  s.holdsZero = text.find('\0') != std::string_view::npos ? 1 : 0;

  // Both limits must be passed, so small rows are not rebuilt for a few bytes: 600 used with 301
  // garbage shrinks to 299. The slot reference s is stale after this.
  if (garbage_ > 256 && garbage_ > used_ / 2) Rebuild(slotCap_, used_ - garbage_);
}

void CellRow::MoveColumn(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  const auto last = static_cast<std::uint32_t>(std::max(from, to));
  if (last >= slots_) {
    // Two columns beyond the slots are both empty, so nothing moves. Otherwise the table has to
    // reach the higher column before the rotation.
    if (Get(from).empty() && static_cast<std::uint32_t>(std::min(from, to)) >= slots_) return;
    if (last >= slotCap_) Rebuild(last + 1, byteCap_);
    slots_ = last + 1;
  }
  Slot* s = Slots();
  // Only slots move; the bytes stay where they are. Moving column 1 to 3 turns A B C D into A C D
  // B.
  if (from < to) {
    std::rotate(s + from, s + from + 1, s + to + 1);
  } else {
    std::rotate(s + to, s + from, s + from + 1);
  }
}

}  // namespace recedit
