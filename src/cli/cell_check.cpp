#include "cell_check.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "cell_rules.h"
#include "decimal_codec.h"
#include "field_codec.h"
#include "field_list.h"
#include "printable.h"

namespace recedit::cli {
namespace {

// Longer cell texts are cut in messages.
constexpr std::size_t kShownCellText = 40;

std::string Shown(std::string_view cell) {
  if (cell.size() <= kShownCellText) return Printable(cell);
  return Printable(cell.substr(0, kShownCellText)) + "...";
}

std::string Quoted(std::string_view cell) { return "'" + Shown(cell) + "'"; }

std::string IntegerRange(const FieldCodec& type, std::uint16_t length, std::string_view cell) {
  if (type.IsSigned()) {
    const std::uint64_t max = MaxUnsignedValue(length) >> 1;
    return "-" + std::to_string(max + 1) + " to " + std::to_string(max);
  }
  const std::string max = std::to_string(MaxUnsignedValue(length));
  return cell.find('-') == std::string_view::npos ? "at most " + max : "0 to " + max;
}

std::string DecimalRange(const DecimalCodec& type, std::uint16_t length) {
  const int scale = type.Scale();
  return std::to_string(type.Digits(length)) + " digits" +
         (scale > 0 ? ", " + std::to_string(scale) + " of them after the point" : "") +
         (scale < 0 ? ", in steps of 1" + std::string(static_cast<std::size_t>(-scale), '0') : "") +
         (type.IsSigned() ? "" : ", no sign");
}

std::string FloatRange(std::string_view given, std::uint16_t length) {
  std::string text(given);
  std::erase(text, ' ');
  const bool nan = text.find_first_of("nN") != std::string::npos;
  const std::string size = std::to_string(length);
  if (nan) return "its NaN payload has more bits than a float of " + size + " bytes holds";
  const long double magnitude = std::fabs(std::strtold(text.c_str(), nullptr));
  const std::string largest = length == 4 ? "3.4028235e+38" : "1.7976931348623157e+308";
  if (magnitude >= 1) return "beyond the largest float of " + size + " bytes, " + largest;
  return "too near zero for a float of " + size + " bytes";
}

// A decimal number in a float's form, whatever its size.
bool IsDecimalNumber(std::string_view cell) {
  std::string text(cell);
  std::erase(text, ' ');
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  char* end = nullptr;
  (void)std::strtold(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

std::string NotAValue(std::string_view cell, recedit::FieldKind kind) {
  const char* what = kind == recedit::FieldKind::Integer   ? "integer"
                     : kind == recedit::FieldKind::Float   ? "floating point"
                     : kind == recedit::FieldKind::Decimal ? "decimal"
                                                           : "hex";
  return Quoted(cell) + " is not a valid " + what + " value";
}

}  // namespace

std::string CheckCell(std::string_view cell, const FieldDesc& field, std::string& work,
                      std::string_view& text) {
  text = cell;
  if (field.Type == FieldType::Unsigned && DigitsFitUnsigned(cell, field.Length)) return {};
  const FieldCodec& type = *CodecOf(field.Type);
  if (type.Kind() == recedit::FieldKind::String) {
    // Space-padded texts hold zero bytes (COBOL's LOW-VALUES) as any other.
    if (type.KeepsBytesAfterText() && cell.find('\0') != std::string_view::npos) {
      return "a string cannot hold a zero byte (it would end the string)";
    }
    if (cell.size() <= field.Length) return {};
    return "a string of " + std::to_string(cell.size()) + " bytes does not fit " +
           FieldText(field) + " (at most " + std::to_string(field.Length) + ")";
  }
  const std::string refused = Shown(cell) + " does not fit " + FieldText(field) + " (";
  if (!ConvertCellText(work, field.Type, cell, FieldType::Asciiz)) {
    // A number beyond what any float holds is refused for its size, not its form.
    if (type.Kind() != recedit::FieldKind::Float || !IsDecimalNumber(cell)) {
      return NotAValue(cell, type.Kind());
    }
  } else if (!FitCellText(work, field.Type, field.Length, false)) {
    text = work;
    return {};
  }
  switch (type.Kind()) {
    case recedit::FieldKind::Integer:
      return refused + IntegerRange(type, field.Length, cell) + ")";
    case recedit::FieldKind::Float:
      return refused + FloatRange(cell, field.Length) + ")";
    case recedit::FieldKind::Decimal:
      return refused + DecimalRange(*DecimalCodecOf(field.Type), field.Length) + ")";
    default:
      return std::to_string(work.size()) + " hex digits do not fit " + FieldText(field) +
             " (at most " + std::to_string(2u * field.Length) + ")";
  }
}

}  // namespace recedit::cli
