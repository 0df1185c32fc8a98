#pragma once

#include "undo_record.h"

namespace recedit {

// Rows [first, last) turned so that row middle came first.
class RotateRecord final : public UndoRecord {
 public:
  RotateRecord(int first, int middle, int last) : first_(first), middle_(middle), last_(last) {}
  void Apply(DocumentContent& content, bool forward) override;
  void ReportRows(bool forward, std::vector<RowChange>& changes) const override;
  [[nodiscard]] std::size_t Bytes() const override { return sizeof(*this); }

 private:
  // The row that comes first when turning this way.
  [[nodiscard]] int Middle(bool forward) const {
    return forward ? middle_ : first_ + last_ - middle_;
  }
  int first_;
  int middle_;
  int last_;
};

// A row or a column moved from one place to another; those between shifted towards from.
class MoveRecord final : public UndoRecord {
 public:
  enum class Axis { Rows, Columns };
  MoveRecord(Axis axis, int from, int to) : axis_(axis), from_(from), to_(to) {}
  void Apply(DocumentContent& content, bool forward) override;
  void ReportRows(bool forward, std::vector<RowChange>& changes) const override;
  [[nodiscard]] std::size_t Bytes() const override { return sizeof(*this); }

 private:
  Axis axis_;
  int from_;
  int to_;
};

}  // namespace recedit
