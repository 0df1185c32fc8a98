/*
 * Turns constraints on rowid into a half-open range of records to read. When planning, Take
 * collects operators into a bit mask that travels as idxNum; when scanning, a plan rebuilt from
 * that mask lists them again through Ops, and Narrow is applied once per operator and value.
 */
#include "rowid_plan.h"

#include <algorithm>
#include <cmath>

namespace recedit::sql {
namespace {

bool IsLower(RowidOp op) { return op == RowidOp::Gt || op == RowidOp::Ge; }

// This order is the contract between planning and scanning: argument positions are assigned by it
// and values are matched to operators by it.
constexpr RowidOp kAllOps[] = {RowidOp::Eq, RowidOp::Gt, RowidOp::Ge, RowidOp::Lt, RowidOp::Le};

// The first row index at or above x, within [0, limit].
std::uint64_t IndexAtOrAbove(double x, std::uint64_t limit) {
  // Written as a negation so that NaN gives 0 too.
  if (!(x > 0)) return 0;
  const double up = std::ceil(x);
  // Comparing before the cast keeps huge values and infinity out of a conversion that would be
  // undefined.
  return up >= static_cast<double>(limit) ? limit : static_cast<std::uint64_t>(up);
}

}  // namespace

bool RowidPlan::Take(RowidOp op) {
  // An equality is accepted by an empty plan alone, and once taken it blocks the rest. After >, a
  // < still fits but a >= does not.
  const bool taken = op == RowidOp::Eq ? mask_ != 0
                     : IsLower(op)     ? Has(RowidOp::Eq) || Has(RowidOp::Gt) || Has(RowidOp::Ge)
                                       : Has(RowidOp::Eq) || Has(RowidOp::Lt) || Has(RowidOp::Le);
  if (taken) return false;
  mask_ |= 1 << static_cast<int>(op);
  return true;
}

std::vector<RowidOp> RowidPlan::Ops() const {
  std::vector<RowidOp> ops;
  for (const RowidOp op : kAllOps) {
    if (Has(op)) ops.push_back(op);
  }
  return ops;
}

RowRange Narrow(RowRange range, RowidOp op, const RowidValue& value) {
  if (value.kind == RowidValue::Kind::Null) return {range.first, range.first};
  if (value.kind == RowidValue::Kind::Other) return range;
  // Rows are whole numbers: x < v is x <= ceil(v) - 1, x <= v is x < floor(v) + 1, and so on.
  const double v = value.kind == RowidValue::Kind::Integer ? 0 : value.real;
  if (value.kind == RowidValue::Kind::Real && std::isnan(v)) return {range.first, range.first};
  const std::uint64_t limit = range.end;
  std::uint64_t atOrAbove = 0;  // the first index >= v
  std::uint64_t above = 0;      // the first index > v
  if (value.kind == RowidValue::Kind::Integer) {
    const std::int64_t i = value.integer;
    atOrAbove = i <= 0 ? 0 : std::min<std::uint64_t>(static_cast<std::uint64_t>(i), limit);
    // Adding after the cast to unsigned keeps the largest int64 from overflowing.
    above = i < 0 ? 0 : std::min<std::uint64_t>(static_cast<std::uint64_t>(i) + 1, limit);
  } else {
    atOrAbove = IndexAtOrAbove(v, limit);
    // For 2.5 both bounds are 3; for 2.0 they are 2 and 3.
    above = IndexAtOrAbove(std::floor(v) + 1, limit);
  }
  switch (op) {
    case RowidOp::Eq: {
      const bool whole = value.kind == RowidValue::Kind::Integer || std::floor(v) == v;
      if (!whole) return {range.first, range.first};
      range.first = std::max(range.first, atOrAbove);
      range.end = std::min(range.end, above);
      break;
    }
    case RowidOp::Gt:
      range.first = std::max(range.first, above);
      break;
    case RowidOp::Ge:
      range.first = std::max(range.first, atOrAbove);
      break;
    case RowidOp::Lt:
      range.end = std::min(range.end, atOrAbove);
      break;
    case RowidOp::Le:
      range.end = std::min(range.end, above);
      break;
  }
  // Contradictory bounds must not leave end before first: > 10 and < 5 over 100 records give first
  // 11 and end 5, made [11, 11).
  if (range.end < range.first) range.end = range.first;
  return range;
}

}  // namespace recedit::sql
