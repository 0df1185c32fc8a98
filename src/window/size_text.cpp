#include "size_text.h"

#include <charconv>

#include "exception.h"

namespace recedit {

std::uint64_t SizeTextValue(std::string_view text) {
  std::uint64_t value = 0;
  const char* last = text.data() + text.size();
  const bool digitsOnly = text.find_first_not_of("0123456789") == std::string_view::npos;
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  if (text.empty() || !digitsOnly || ec != std::errc{} || end != last) {
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  }
  return value;
}

std::string KeepSizeAboveZero(std::string_view text) {
  if (text.find_first_not_of('0') == std::string_view::npos) return "1";
  return std::string(text);
}

}  // namespace recedit
