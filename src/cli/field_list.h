#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "field_desc.h"

namespace recedit::cli {

// The fields of a list such as "s32,u2"; throws UsageError naming the bad item.
[[nodiscard]] std::vector<TFieldDesc> ParseFieldList(std::string_view list);
// "s32" or "u2be" for a field a letter stands for, otherwise "type T, N bytes".
[[nodiscard]] std::string FieldText(const TFieldDesc& field);
// The title of an unnamed field in a table's first line: "field1" for index 0.
[[nodiscard]] std::string FieldTitle(std::size_t index);
// The fields as --fields writes them: "s32,u2".
[[nodiscard]] std::string FieldListText(const std::vector<TFieldDesc>& fields);

}  // namespace recedit::cli
