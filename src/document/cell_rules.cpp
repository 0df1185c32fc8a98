#include "cell_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "exception.h"
#include "field_codec.h"
#include "field_desc.h"
#include "field_types.h"
#include "float_field.h"
#include "hex_field.h"
#include "integer_field.h"

namespace recedit {

namespace {

constexpr std::uint64_t kMinusLimit = std::uint64_t{1} << 63;

// Room for the decimal text of any 64-bit value.
using DecimalBuffer = char[24];

std::string_view Decimal(std::uint64_t value, DecimalBuffer& buf) {
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;  // 24 characters always suffice
  return {buf, static_cast<std::size_t>(end - buf)};
}

// The parse without the exception, so that conversions of many cells stay cheap.
std::optional<std::uint64_t> TryParse(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  // from_chars of an unsigned type takes digits only: no blank, no second sign.
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(first, last, value, base);
  if (ec != std::errc{} || end != last) return std::nullopt;
  if (negative) {
    if (base == 10 && value > kMinusLimit) return std::nullopt;
    value = std::uint64_t{0} - value;
  }
  return value;
}

// True when EncodeTypedField writes text as it stands, without cutting anything but a string.
bool IsValueText(const FieldTypeInfo& type, std::string_view text, std::uint16_t length) {
  switch (type.kind) {
    case FieldKind::Integer:
      return ParseInteger(text).has_value();
    case FieldKind::Float:
      return ParseFloat(text, length).has_value();
    case FieldKind::Bytes:
      return IsHexText(text);
    case FieldKind::String:
      break;
  }
  return true;
}

// n elements, on the stack when n is small: every pasted or replaced cell passes through one.
template <typename T>
class ScratchBuffer {
 public:
  explicit ScratchBuffer(std::size_t n) {
    if (n > small_.size()) {
      large_.resize(n);
      data_ = large_.data();
    }
  }
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;
  [[nodiscard]] T* data() { return data_; }

 private:
  std::array<T, 128> small_;
  std::vector<T> large_;
  T* data_ = small_.data();
};

}  // namespace

std::uint16_t MaxFieldLength(FieldType type) {
  const FieldTypeInfo* info = FindFieldType(type);
  return info ? info->maxLength : 0;
}

std::uint64_t MaxUnsignedValue(std::uint16_t length) {
  if (length >= 8) return std::numeric_limits<std::uint64_t>::max();
  return (std::uint64_t{1} << (8 * length)) - 1;
}

void StripBlanks(std::string& text) { std::erase(text, ' '); }

std::uint64_t ParseCellValue(std::string_view text) {
  if (const auto value = TryParse(text)) return *value;
  std::string message;
  message.reserve(text.size() + 30);
  message.append("'").append(text).append("' is not a valid integer value");
  throw EConvertError(message);
}

std::optional<std::uint64_t> DecimalValue(std::string_view digits) {
  std::uint64_t value = 0;
  const char* last = digits.data() + digits.size();
  const auto [end, ec] = std::from_chars(digits.data(), last, value);
  if (digits.empty() || ec != std::errc{} || end != last) return std::nullopt;
  return value;
}

bool DigitsFitUnsigned(std::string_view digits, std::uint16_t length) {
  const auto value = DecimalValue(digits);
  return value && *value <= MaxUnsignedValue(length);
}

bool ConvertCellText(std::string& out, FieldType targetType, std::string_view source,
                     FieldType sourceType) {
  const FieldTypeInfo* target = FindFieldType(targetType);
  if (!target || !FindFieldType(sourceType)) {
    out.clear();
    return false;
  }
  if (targetType != FieldType::Unsigned && targetType != FieldType::Asciiz) {
    return ReadTypedText(*target, out, source);
  }
  if (sourceType == FieldType::Unsigned || targetType == FieldType::Asciiz) {
    // assign copes with source lying inside out.
    out.assign(source.data(), source.size());
    return true;
  }
  std::string copy(source);
  StripBlanks(copy);
  if (copy.empty()) copy = "0";
  const auto value = TryParse(copy);
  DecimalBuffer buf;
  out.assign(value ? Decimal(*value, buf) : std::string_view("0"));
  return value.has_value();
}

bool FitCellText(std::string& text, FieldType type, std::uint16_t length, bool store) {
  if (type == FieldType::Asciiz) {
    // A Length of 0 holds no more than a Length of 1: the empty text, which therefore fits.
    const std::size_t room = length > 0 ? length - 1u : 0u;
    if (text.size() <= room) return false;
    if (store) text.resize(room);
    return true;
  }
  if (type != FieldType::Unsigned) {
    const FieldTypeInfo* info = FindFieldType(type);
    return info && FitTypedText(*info, text, length, store);
  }

  const std::uint64_t max = MaxUnsignedValue(length);
  // Digits of 2^(8 * length) - 1 by length: a shorter text without leading zeros is below the
  // maximum, whatever it holds.
  constexpr std::size_t kMaxDigits[] = {1, 3, 5, 8, 10, 13, 15, 17, 20};
  if (text.size() < kMaxDigits[std::min<std::uint16_t>(length, 8)]) return false;
  const std::uint64_t value = ParseCellValue(text);
  if (value <= max) return false;
  DecimalBuffer buf;
  if (store) text.assign(Decimal(value & max, buf));
  return true;
}

std::string FinishedCellText(const FieldDesc& desc, std::string_view text) {
  const FieldTypeInfo* type = FindFieldType(desc.Type);
  if (!type) return std::string(text);
  std::string_view value = text;
  // A text typing could give loses no more than an unfinished exponent, sign or word here.
  while (!value.empty() && !IsValueText(*type, value, desc.Length)) value.remove_suffix(1);
  if (!IsValueText(*type, value, desc.Length)) value = type->defaultText;

  ScratchBuffer<std::uint8_t> bytes(desc.Length);
  EncodeTypedField(*type, value, desc.Length, bytes.data());
  ScratchBuffer<char> scratch(DecodeRoom(*type, desc.Length));
  return std::string(DecodeTypedField(*type, bytes.data(), desc.Length, scratch.data()));
}

std::optional<std::string> AcceptedCellText(const FieldDesc& desc, std::string_view text) {
  const FieldTypeInfo* type = FindFieldType(desc.Type);
  if (!type) return std::string(text);
  if (!TypedPrefixAllowed(*type, text, desc.Length) || !IsValueText(*type, text, desc.Length)) {
    return std::nullopt;
  }
  return FinishedCellText(desc, text);
}

}  // namespace recedit
