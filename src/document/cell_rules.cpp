/*
 * Parses, converts, fits and finishes cell texts. The integer parsers work on the text alone,
 * while the functions that take a column or type look up its codec and leave the type's own rules
 * to it. FinishedCellText sends a text through the bytes a field would hold and back, and
 * AcceptedCellText puts a stricter check before that same step.
 */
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

namespace recedit {

namespace {

constexpr std::uint64_t kMinusLimit = std::uint64_t{1} << 63;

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
  // data_ may point into the object's own array, so a copied pointer would lead to the source's
  // elements.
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
  const FieldCodec* codec = CodecOf(type);
  return codec ? codec->MaxLength() : 0;
}

std::uint64_t MaxUnsignedValue(std::uint16_t length) {
  // Shifting a 64-bit value by 64 is undefined, so 8 bytes and more are answered apart. Length 2
  // gives 65535.
  if (length >= 8) return std::numeric_limits<std::uint64_t>::max();
  return (std::uint64_t{1} << (8 * length)) - 1;
}

void StripBlanks(std::string& text) { std::erase(text, ' '); }

std::optional<std::uint64_t> TryCellValue(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  // The prefix comes after the sign, so "-$10" parses and "$-10" does not. It is skipped here
  // because from_chars knows no prefix in base 16.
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
  // Also refuses a sign or prefix without digits, and blanks after the digits.
  if (ec != std::errc{} || end != last) return std::nullopt;
  if (negative) {
    // Only decimal texts have this limit: "-$FFFFFFFFFFFFFFFF" passes and wraps round to 1, while
    // "-9223372036854775809" is refused.
    if (base == 10 && value > kMinusLimit) return std::nullopt;
    value = std::uint64_t{0} - value;
  }
  return value;
}

std::uint64_t ParseCellValue(std::string_view text) {
  if (const auto value = TryCellValue(text)) return *value;
  std::string message;
  message.reserve(text.size() + 30);
  message.append("'").append(text).append("' is not a valid integer value");
  throw ValueRefused(message);
}

std::uint64_t UnsignedCellValue(std::string_view text) {
  // Plain decimal texts, nearly all of them, skip the general rules.
  if (const auto value = DecimalValue(text)) return *value;
  return ParseCellValue(text);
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

bool ConvertCellText(std::string& out, const FieldDesc& target, std::string_view source,
                     FieldType sourceType) {
  const FieldCodec* to = CodecOf(target);
  const FieldCodec* from = CodecOf(sourceType);
  if (!to || !from) {
    out.clear();
    return false;
  }
  // The target's codec does the work, asking the source's codec how to read the text.
  return to->ConvertFrom(out, source, *from);
}

bool ConvertCellText(std::string& out, FieldType targetType, std::string_view source,
                     FieldType sourceType) {
  // Length 0 is only a filler, as a conversion does not look at it.
  return ConvertCellText(out, FieldDesc{0, targetType}, source, sourceType);
}

bool FitCellText(std::string& text, const FieldDesc& field, bool store) {
  const FieldCodec* codec = CodecOf(field);
  return codec && codec->Fit(text, field.length, store);
}

bool FitCellText(std::string& text, FieldType type, std::uint16_t length, bool store) {
  return FitCellText(text, FieldDesc{length, type}, store);
}

std::string FinishedCellText(const FieldDesc& desc, std::string_view text) {
  const FieldCodec* codec = CodecOf(desc);
  if (!codec) return std::string(text);
  std::string_view value = text;
  // A text typing could give loses no more than an unfinished exponent, sign or word here.
  while (!value.empty() && !codec->IsValue(value, desc.length)) value.remove_suffix(1);
  // Asked again instead of testing for an empty text, since it is for the codec to say whether an
  // empty text is a value.
  if (!codec->IsValue(value, desc.length)) value = codec->DefaultText();

  ScratchBuffer<std::uint8_t> bytes(desc.length);
  codec->Encode(value, desc.length, bytes.data());
  ScratchBuffer<char> scratch(codec->DecodeRoom(desc.length));
  // Decode returns a view, so the text is copied while both buffers still exist.
  return std::string(codec->Decode(bytes.data(), desc.length, scratch.data()));
}

std::optional<std::string> AcceptedCellText(const FieldDesc& desc, std::string_view text) {
  const FieldCodec* codec = CodecOf(desc);
  if (!codec) return std::string(text);
  // Both tests are needed: a start such as "-" may be typed but is no value yet. Such a text is
  // refused here, not cut, so the cutting loop in FinishedCellText has nothing to remove.
  if (!codec->PrefixAllowed(text, desc.length) || !codec->IsValue(text, desc.length)) {
    return std::nullopt;
  }
  return FinishedCellText(desc, text);
}

}  // namespace recedit
