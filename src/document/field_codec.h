#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "field_types.h"

namespace recedit {

// Cell texts and field bytes of the integer, float and hex types (codes 16 to 21); the two
// original types keep their own rules in cell_rules.h and record_layout.h.

// Room in chars that DecodeTypedField needs for a field of this type and length.
[[nodiscard]] std::size_t DecodeRoom(const FieldTypeInfo& type, std::uint16_t length);
// The cell text of the field's length bytes, written into scratch (DecodeRoom chars).
[[nodiscard]] std::string_view DecodeTypedField(const FieldTypeInfo& type,
                                                const std::uint8_t* source, std::uint16_t length,
                                                char* scratch);
// Writes the field's length bytes for text: an integer's low bytes, a float's bits, hex bytes
// padded with zeros. Throws EConvertError for a text the type does not read.
void EncodeTypedField(const FieldTypeInfo& type, std::string_view text, std::uint16_t length,
                      std::uint8_t* dest);
// A text written for a string field as the type's cell text, blanks removed ("" gives the
// default text): integers in decimal, hex upper case, floats as written. False (out is then the
// default text) when the type does not read it.
bool ReadTypedText(const FieldTypeInfo& type, std::string& out, std::string_view source);
// True when a text that ReadTypedText gave does not fit a field of this length (an integer out
// of range, a float beyond the size's range, more hex digits than bytes); with store, the text
// becomes what the field holds: the low bytes of the integer, the largest float of its sign, the
// first bytes, and every float in its shortest form.
[[nodiscard]] bool FitTypedText(const FieldTypeInfo& type, std::string& text, std::uint16_t length,
                                bool store);
// True when typing can still make text a value of the field (a string: Length - 1 bytes at most,
// none of them zero).
[[nodiscard]] bool TypedPrefixAllowed(const FieldTypeInfo& type, std::string_view text,
                                      std::uint16_t length);
// What the in-place editor keeps of text, which may not have come through the key filter: hex
// upper case, integers without leading zeros, "0" for nothing, characters that typing could not
// have given cut. True when something was refused.
bool KeepTypedEdit(const FieldTypeInfo& type, std::string& text, std::uint16_t length);

}  // namespace recedit
