#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "field_desc.h"

namespace recedit {

// A type letter of the command-line tool and the layout files (with "be" after the length for
// big-endian types): the field type it stands for.
struct FieldLetter {
  char letter;
  bool bigEndian;
  FieldType type;
  const char* meaning;  // for messages: "zero-terminated string", ...
};

// Every letter, one per type.
[[nodiscard]] std::span<const FieldLetter> FieldLetters();
// The field "s32" or "u2be" stands for; nullopt when the item is no letter, no length or a length
// the type does not allow.
[[nodiscard]] std::optional<FieldDesc> ParseFieldLetters(std::string_view item);
// "s32" or "u2be" for a field a letter stands for; nullopt for any other.
[[nodiscard]] std::optional<std::string> FieldLettersOf(const FieldDesc& field);

}  // namespace recedit
