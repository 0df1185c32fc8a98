#pragma once

#include <string>
#include <string_view>

#include "field_desc.h"

namespace recedit {

// What a column type conversion of one cell lost: lost asks "Can't convert ...", cut asks
// "The datas will be truncated ...".
struct ConversionLoss {
  bool lost = false;
  bool cut = false;
};

// The text a cell of source (written for field from) holds in a field of target, fitted to the
// target's length. Strings and numbers convert through the text, integers and floats by value
// (out-of-range integers are cut to their low bytes, floats that are not whole or out of range
// are truncated and clamped as a loss), and hex by bytes: anything becomes the bytes its old
// field held, hex bytes are read as the new type; dropping non-zero bytes cuts. Conversions
// between the two original types behave exactly as ConvertCellText then FitCellText. Throws
// ValueRefused where FitCellText or the old field's bytes would.
[[nodiscard]] ConversionLoss ConvertFieldText(std::string& out, FieldDesc target,
                                              std::string_view source, FieldDesc from);

}  // namespace recedit
