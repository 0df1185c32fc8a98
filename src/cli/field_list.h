#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "field_desc.h"

namespace recedit::cli {

// One line per letter for --help, each after indent: "uNbe   unsigned big-endian integer of N
// bytes, N from 1 to 8".
[[nodiscard]] std::string FieldKindsHelp(std::string_view indent);
// The fields of a list such as "s32,u2"; throws UsageError naming the bad item.
[[nodiscard]] std::vector<FieldDesc> ParseFieldList(std::string_view list);
// "s32" or "u2be" for a field a letter stands for, otherwise "type T, N bytes".
[[nodiscard]] std::string FieldText(const FieldDesc& field);
// The title of an unnamed field in a table's first line: "field1" for index 0.
[[nodiscard]] std::string FieldTitle(std::size_t index);
// The fields as --fields writes them: "s32,u2".
[[nodiscard]] std::string FieldListText(const std::vector<FieldDesc>& fields);

}  // namespace recedit::cli
