#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace recedit {

// The number in a size box of the dialogs: decimal digits only. Anything else, or a value above
// 2^64 - 1, throws ValueRefused "'<text>' is not a valid integer value".
[[nodiscard]] std::uint64_t SizeTextValue(std::string_view text);

// A size box's text after a change: the empty text and any text of zeros only become "1", so
// that a size is never 0; everything else stays.
[[nodiscard]] std::string KeepSizeAboveZero(std::string_view text);

}  // namespace recedit
