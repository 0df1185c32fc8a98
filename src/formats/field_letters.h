#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "field_desc.h"

namespace recedit {

// Fields as the command-line tool and the layout files write them: the type's letter, the length,
// and "be" after the length for big-endian types ("s32", "u2be").

// The field "s32" or "u2be" stands for; nullopt when the item is no letter, no length or a length
// the type does not allow.
[[nodiscard]] std::optional<FieldDesc> ParseFieldLetters(std::string_view item);
// "s32" or "u2be" for a field a letter stands for; nullopt for any other.
[[nodiscard]] std::optional<std::string> FieldLettersOf(const FieldDesc& field);

}  // namespace recedit
