#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "field_desc.h"

namespace recedit {

// The largest Length a column of this type may have: 65534 strings and hex, 8 integers and
// floats, 0 for an unknown type.
[[nodiscard]] std::uint16_t MaxFieldLength(FieldType type);
// 2^(8 * length) - 1: 0 for length 0; a length above 8 counts as 8.
[[nodiscard]] std::uint64_t MaxUnsignedValue(std::uint16_t length);
// Removes every blank (code 32); tabs and everything else stay.
void StripBlanks(std::string& text);
// The platform integer parse: leading blanks, one sign, "$" or "0x" hex (16 significant digits
// at most), decimal up to 2^64 - 1 (2^63 after "-"), nothing after the digits, two's complement
// for "-". Throws ValueRefused "'<text>' is not a valid integer value".
[[nodiscard]] std::uint64_t ParseCellValue(std::string_view text);
// ParseCellValue without the exception: nullopt for a text it refuses.
[[nodiscard]] std::optional<std::uint64_t> TryCellValue(std::string_view text);
// The value of an unsigned cell text, exactly as ParseCellValue gives it (plain decimal texts are
// parsed here without its general rules). Throws ValueRefused for a text that does not parse.
[[nodiscard]] std::uint64_t UnsignedCellValue(std::string_view text);
// The value of a text of decimal digits only (no blank, no sign); nullopt for any other text and
// for a value above 2^64 - 1.
[[nodiscard]] std::optional<std::uint64_t> DecimalValue(std::string_view digits);
// True when digits (decimal digits only) is a value that an unsigned field of length bytes holds.
[[nodiscard]] bool DigitsFitUnsigned(std::string_view digits, std::uint16_t length);
// Converts source, written for sourceType, to a text for targetType; out is always written and
// may be the same object as source. False when the conversion loses the value (out is then "0"
// for an unparsable number, "" for an unknown type). Never looks at a length. Texts for the
// newer types are read as their codec's ConvertFrom reads them.
bool ConvertCellText(std::string& out, FieldType targetType, std::string_view source,
                     FieldType sourceType);
// True when text does not fit a column of type and length; then, with store, text is cut (a
// string to length - 1 characters, a number to its low length bytes; the newer types as their
// codec's Fit says). Unknown types always fit. Unsigned texts shorter than the maximum's decimal
// text are not parsed; longer ones that do not parse throw ValueRefused.
[[nodiscard]] bool FitCellText(std::string& text, FieldType type, std::uint16_t length, bool store);
// The same for a column, in its display format when it has one.
bool ConvertCellText(std::string& out, const FieldDesc& target, std::string_view source,
                     FieldType sourceType);
[[nodiscard]] bool FitCellText(std::string& text, const FieldDesc& field, bool store);

// The text a data cell of desc shows once an edit leaves text in it: the type's own text of the
// bytes a save writes for it (digits without leading zeros, the shortest form of the float the
// size holds, every hex digit of the field, a string up to its first zero byte). A text that is
// not a value yet gives the value of its longest start that is one ("-" gives "0", "1.5e" gives
// "1.5"), or the default text's value. A type without rules keeps text as it is.
[[nodiscard]] std::string FinishedCellText(const FieldDesc& desc, std::string_view text);
// What a data cell of desc holds when text is written into it whole (a replace): the finished
// text of a value that typing could give; nullopt when the cell refuses text (a character or a
// value typing refuses, a zero byte, a text that is not a value yet).
[[nodiscard]] std::optional<std::string> AcceptedCellText(const FieldDesc& desc,
                                                          std::string_view text);

}  // namespace recedit
