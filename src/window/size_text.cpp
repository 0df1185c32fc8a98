/*
 * Reads the text of a size box as a number, and swaps a text that would mean zero for "1".
 */
#include "size_text.h"

#include "cell_rules.h"
#include "exception.h"

namespace recedit {

std::uint64_t SizeTextValue(std::string_view text) {
  if (const auto value = DecimalValue(text)) return *value;
  throw ValueRefused("'" + std::string(text) + "' is not a valid integer value");
}

std::string KeepSizeAboveZero(std::string_view text) {
  // The empty text has no such character either, so "" and "000" become "1", while "010" stays.
  if (text.find_first_not_of('0') == std::string_view::npos) return "1";
  return std::string(text);
}

}  // namespace recedit
