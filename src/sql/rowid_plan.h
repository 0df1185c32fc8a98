#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace recedit::sql {

// A constraint on rowid (the record's index, from 0) that a scan can start or stop at.
enum class RowidOp : unsigned char { Eq, Gt, Ge, Lt, Le };

// The constraints a scan applies, as xBestIndex chooses them among those offered: one =, or at
// most one lower and one upper bound. Kept in a scan's idxNum, one bit per operator.
class RowidPlan {
 public:
  RowidPlan() = default;
  explicit RowidPlan(int mask) : mask_(mask) {}
  [[nodiscard]] int Mask() const { return mask_; }
  // Takes op unless the plan already has one of its kind; true when taken.
  bool Take(RowidOp op);
  // The operators taken, in the order the scan receives their values.
  [[nodiscard]] std::vector<RowidOp> Ops() const;

 private:
  [[nodiscard]] bool Has(RowidOp op) const { return (mask_ >> static_cast<int>(op) & 1) != 0; }
  int mask_ = 0;
};

// The records [first, end) a scan reads.
struct RowRange {
  std::uint64_t first = 0;
  std::uint64_t end = 0;
  [[nodiscard]] bool Empty() const { return first >= end; }
  bool operator==(const RowRange&) const = default;
};

// A constraint's value as SQL compares it with an integer: an integer, a real, or neither (a
// NULL, which no row matches; a text or blob, which the range cannot narrow by).
struct RowidValue {
  enum class Kind { Integer, Real, Null, Other } kind = Kind::Other;
  std::int64_t integer = 0;
  double real = 0;
};

// range narrowed to the rows where `rowid op value` can hold.
[[nodiscard]] RowRange Narrow(RowRange range, RowidOp op, const RowidValue& value);

}  // namespace recedit::sql
