/*
 * Replays row rotations and row or column moves in either direction, and reports the rows
 * affected; undoing swaps the ends or the turning point.
 */
#include "move_records.h"

namespace recedit {

void RotateRecord::Apply(DocumentContent& content, bool forward) {
  // Rows [2, 7) turned at 4 are turned back at 2 + 7 - 4 = 5.
  content.cells.RotateRows(first_, Middle(forward), last_);
}

void RotateRecord::ReportRows(bool forward, std::vector<RowChange>& changes) const {
  changes.push_back({RowChange::Kind::Turned, first_, Middle(forward), last_});
}

void MoveRecord::Apply(DocumentContent& content, bool forward) {
  const int from = forward ? from_ : to_;
  const int to = forward ? to_ : from_;
  if (axis_ == Axis::Rows) {
    content.cells.MoveRow(from, to);
  } else {
    content.cells.MoveColumn(from, to);
  }
}

void MoveRecord::ReportRows(bool forward, std::vector<RowChange>& changes) const {
  if (axis_ == Axis::Columns) {
    changes.push_back({RowChange::Kind::Reshaped});
    return;
  }
  const int from = forward ? from_ : to_;
  const int to = forward ? to_ : from_;
  // Moving row 2 to 5 turns [2, 6) at 3; moving it back turns [2, 6) at 5.
  changes.push_back(from < to ? RowChange{RowChange::Kind::Turned, from, from + 1, to + 1}
                              : RowChange{RowChange::Kind::Turned, to, from, from + 1});
}

}  // namespace recedit
