#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cell_range.h"
#include "undo_record.h"

namespace recedit {

// The most bytes the recorded steps of the history may hold together.
inline constexpr std::size_t kHistoryByteLimit = std::size_t{256} << 20;

// One step of the history: a change's records, in the order it made them.
struct UndoStep {
  std::string name;
  GridRect touched;
  std::vector<std::unique_ptr<UndoRecord>> records;
  std::size_t bytes = 0;
  std::uint64_t id = 0;
};

// The steps that can be undone and redone, what they cost, and the position that matches the
// file. The document applies the steps; the history keeps them.
class History {
 public:
  [[nodiscard]] bool CanUndo() const { return !undo_.empty(); }
  [[nodiscard]] bool CanRedo() const { return !redo_.empty(); }
  [[nodiscard]] std::string UndoName() const;
  [[nodiscard]] std::string RedoName() const;
  // Identifies the content the steps done lead to.
  [[nodiscard]] std::uint64_t Position() const;
  [[nodiscard]] bool AtSaved() const { return Position() == savedId_; }
  void MarkSaved() { savedId_ = Position(); }

  // The step to undo or redo, taken off its stack; Put it on the other once applied.
  [[nodiscard]] UndoStep TakeUndo();
  [[nodiscard]] UndoStep TakeRedo();
  void PutUndone(UndoStep step);
  void PutRedone(UndoStep step);
  // Records a step done, dropping the steps to redo. True when the rows only steps keep may have
  // changed (a step kept own rows, or steps went).
  bool Push(UndoStep step);
  // Drops the oldest steps while the history holds more than its limit, heldRowBytes() telling
  // what the rows only steps keep take (it may change as steps go); afterDrop runs after each
  // round of drops.
  void Trim(const std::function<std::size_t()>& heldRowBytes,
            const std::function<void()>& afterDrop);
  // Forgets every step; with saved, the content now matches the file.
  void Clear(bool saved);

  // The bytes the steps hold, the rows they keep alive not included.
  [[nodiscard]] std::size_t Bytes() const { return bytes_; }
  [[nodiscard]] std::size_t Limit() const { return limit_; }
  void SetLimit(std::size_t bytes) { limit_ = bytes; }
  // Calls visit for every record of every step.
  void ForEachRecord(const std::function<void(const UndoRecord&)>& visit) const;
  [[nodiscard]] bool Any(const std::function<bool(const UndoRecord&)>& test) const;
  // Calls change for every record of every step, then counts the steps anew.
  void ChangeEachRecord(const std::function<void(UndoRecord&)>& change);

 private:
  // Counts the step's records anew: applying them exchanged what they hold.
  void Recount(UndoStep& step);

  std::deque<UndoStep> undo_;
  std::vector<UndoStep> redo_;
  std::uint64_t nextId_ = 1;
  std::uint64_t baseId_ = 0;   // the position when the undo stack is empty
  std::uint64_t savedId_ = 0;  // the position that matches the file
  std::size_t bytes_ = 0;
  std::size_t limit_ = kHistoryByteLimit;
};

}  // namespace recedit
