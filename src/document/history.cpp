/*
 * Keeps the steps to undo and redo, with a running total of their bytes. A step is taken off one
 * stack, applied by the caller and put on the other, where its size is counted again. Each pushed
 * step gets a new id, and the id on top of the undo stack names the current content, which is how
 * the saved state is recognised.
 */
#include "history.h"

#include <algorithm>

namespace recedit {

std::string History::UndoName() const { return undo_.empty() ? std::string() : undo_.back().name; }

std::string History::RedoName() const { return redo_.empty() ? std::string() : redo_.back().name; }

std::uint64_t History::Position() const { return undo_.empty() ? baseId_ : undo_.back().id; }

UndoStep History::TakeUndo() {
  // Needs a step on the stack. bytes_ still includes the step until it is put back and recounted.
  UndoStep step = std::move(undo_.back());
  undo_.pop_back();
  return step;
}

UndoStep History::TakeRedo() {
  UndoStep step = std::move(redo_.back());
  redo_.pop_back();
  return step;
}

void History::Recount(UndoStep& step) {
  // Takes off the size counted before, so step.bytes must not change between taking a step and
  // putting it back.
  bytes_ -= step.bytes;
  step.bytes = 0;
  for (const auto& record : step.records) step.bytes += record->Bytes();
  bytes_ += step.bytes;
}

void History::PutUndone(UndoStep step) {
  Recount(step);
  redo_.push_back(std::move(step));
}

void History::PutRedone(UndoStep step) {
  Recount(step);
  undo_.push_back(std::move(step));
}

bool History::Push(UndoStep step) {
  // Rows only steps refer to change when steps go, or when a step keeps own rows.
  bool changesHeld = !redo_.empty();
  for (const auto& record : step.records) changesHeld = changesHeld || record->KeepsOwnRows();
  for (const UndoStep& dropped : redo_) bytes_ -= dropped.bytes;
  redo_.clear();
  step.id = nextId_++;
  // The caller must have filled in step.bytes; nothing is counted here.
  bytes_ += step.bytes;
  undo_.push_back(std::move(step));
  return changesHeld;
}

void History::Trim(const std::function<std::size_t()>& heldRowBytes,
                   const std::function<void()>& afterDrop) {
  // The oldest steps go first; a step larger than the whole limit goes too, once it is done.
  while (bytes_ + heldRowBytes() > limit_ && !undo_.empty()) {
    while (bytes_ + heldRowBytes() > limit_ && !undo_.empty()) {
      // The dropped step's result is now the oldest content undo can reach: with steps 1, 2 and 3,
      // dropping 1 makes 1 the base position.
      baseId_ = undo_.front().id;
      bytes_ -= undo_.front().bytes;
      undo_.pop_front();
    }
    // The callback may change what heldRowBytes() gives, so the outer loop tests the limit again.
    afterDrop();
  }
}

void History::Clear(bool saved) {
  undo_.clear();
  redo_.clear();
  bytes_ = 0;
  // A fresh id, so unless saved is set the cleared content cannot match the saved position.
  baseId_ = nextId_++;
  if (saved) savedId_ = baseId_;
}

void History::ForEachRecord(const std::function<void(const UndoRecord&)>& visit) const {
  for (const UndoStep& step : undo_) {
    for (const auto& record : step.records) visit(*record);
  }
  for (const UndoStep& step : redo_) {
    for (const auto& record : step.records) visit(*record);
  }
}

void History::ChangeEachRecord(const std::function<void(UndoRecord&)>& change) {
  const auto changeStep = [&](UndoStep& step) {
    for (const auto& record : step.records) change(*record);
    Recount(step);
  };
  std::for_each(undo_.begin(), undo_.end(), changeStep);
  std::for_each(redo_.begin(), redo_.end(), changeStep);
}

bool History::Any(const std::function<bool(const UndoRecord&)>& test) const {
  bool found = false;
  // Every record is still visited, but test is not called again after the first match.
  ForEachRecord([&](const UndoRecord& record) { found = found || test(record); });
  return found;
}

}  // namespace recedit
