#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "field_desc.h"

namespace recedit {

// The counts a chart's count axis marks: 0, then steps of 1, 2 or 5 times a power of ten up to
// the first at or above largest, at most maxSteps steps. Just {0} for largest 0.
[[nodiscard]] std::vector<std::uint64_t> CountTicks(std::uint64_t largest, int maxSteps = 4);

// The texts under a histogram's value axis at its low end, its middle and its high end: the
// column's own texts for an integer column (its display format's; the middle rounded to a whole
// value), otherwise numbers of at most 8 significant digits. field may be null (no descriptor).
[[nodiscard]] std::vector<std::string> ValueAxisTexts(const FieldDesc* field, double low,
                                                      double high);

// How the statistics window names data column col: its number from 0 as the header shows it,
// and its name when it has one ("2 (price)").
[[nodiscard]] std::string ColumnCaption(int col, const FieldDesc* field);

}  // namespace recedit
