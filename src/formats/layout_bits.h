#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "field_desc.h"

namespace recedit {

// A storage unit of bit ranges on a layout line: "flags u2 bits mode:3 enum off=0 on=1 dirty:1
// :4 level:8 hex". Ranges follow one another from the unit's least significant bit; "name@N:W"
// puts one at bit N; ":W" alone is an unnamed range (bits kept, no column). The format words
// after a range are its own.

// True for the word that starts the ranges of a unit.
[[nodiscard]] bool IsBitsWord(std::string_view word);
// The columns of the unit unit (a field of an integer type; its Name the unit's) that words (after
// "bits") give. Throws Exception saying what is wrong.
[[nodiscard]] std::vector<FieldDesc> ParseBitRanges(const FieldDesc& unit,
                                                    std::span<const std::string_view> words);
// The words after the unit's type that ParseBitRanges reads back as the unit's columns
// ("bits mode:3 dirty:1 :4 level:8 hex").
[[nodiscard]] std::string BitRangesText(std::span<const FieldDesc> unitColumns);

}  // namespace recedit
