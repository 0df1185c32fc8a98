#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

class FieldCodec;

// ConvertFieldText for every cell of one column: the codecs, display formats and way of
// converting are looked up once, and the bytes a cell passes through reuse one room.
class FieldConversion {
 public:
  FieldConversion(const FieldDesc& target, const FieldDesc& from);
  [[nodiscard]] ConversionLoss Convert(std::string& out, std::string_view source);

 private:
  enum class Way : std::uint8_t { Bytes, Decimal, Value, Text };
  [[nodiscard]] ConversionLoss ToType(std::string& out, std::string_view source);
  [[nodiscard]] ConversionLoss ByBytes(std::string& out, std::string_view source);

  FieldDesc target_;               // without its display format
  FieldDesc from_;                 // without a display format that reads its texts
  const FieldCodec* fromShown_;    // the codec of from's display format, or null
  const FieldCodec* targetShown_;  // the codec of target's display format, or null
  const FieldCodec* to_;
  const FieldCodec* of_;
  Way way_;
  std::vector<std::uint8_t> bytes_;
  std::string scratch_;
};

}  // namespace recedit
