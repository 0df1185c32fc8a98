#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document_content.h"

namespace recedit {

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

// One thing a change did, kept so that it can be done the other way. A record of state holds
// the other state and exchanges it with the document's; a record of a move turns it back.
class UndoRecord {
 public:
  UndoRecord() = default;
  UndoRecord(const UndoRecord&) = delete;
  UndoRecord& operator=(const UndoRecord&) = delete;
  virtual ~UndoRecord() = default;

  // Undoes (forward false) or redoes what the record kept.
  virtual void Apply(DocumentContent& content, bool forward) = 0;
  // Takes next into this record when both keep one run of the same thing; true when it did.
  virtual bool Merge(UndoRecord&) { return false; }
  // What applying it does to rows, in order.
  virtual void ReportRows(bool, std::vector<RowChange>&) const {}
  // What it costs in memory.
  [[nodiscard]] virtual std::size_t Bytes() const = 0;
  // True when it keeps rows of the document's own that the table may no longer refer to.
  [[nodiscard]] virtual bool KeepsOwnRows() const { return false; }
  // Marks those rows in used (CellStore::MarkOwnRows).
  virtual void MarkOwnRows(std::vector<bool>&) const {}
  // True when undoing it needs the open file's records by their numbers in that file.
  [[nodiscard]] virtual bool KeepsFileRecords() const { return false; }
  // The file's records it keeps are saved's from now on, as CellStore::RebasedPieces maps them.
  virtual void RebaseFileRecords(CellStore&, const std::vector<std::uint64_t>&) {}
};

}  // namespace recedit
