#include <algorithm>
#include <charconv>
#include <string>

#include "cell_rules.h"
#include "codec_rows.h"
#include "integer_codec.h"

namespace recedit {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The file format's own unsigned integer, little-endian, of 0 to 8 bytes. Its texts are read by
// the platform's integer parse (blanks, "$" and "0x" hex, two's complement for "-"), its cells
// hold digits only, and its texts convert to and from strings as they stand.
class OriginalUnsignedCodec final : public IntegerCodec {
 public:
  using IntegerCodec::IntegerCodec;

  // Unsigned fields of 0 bytes were always read.
  [[nodiscard]] bool LengthReadable(std::uint16_t length) const override { return length <= 8; }

  // The format's most common number, decoded without the rules of sign and byte order: opening
  // and converting read it for every record.
  [[nodiscard]] std::string_view Decode(const std::uint8_t* source, std::uint16_t length,
                                        char* scratch) const override {
    std::uint64_t value = 0;
    for (std::size_t i = std::min<std::size_t>(length, 8); i-- > 0;) value = value << 8 | source[i];
    const auto result = std::to_chars(scratch, scratch + kIntegerTextRoom, value);
    return {scratch, static_cast<std::size_t>(result.ptr - scratch)};
  }

  void Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const override {
    Store({false, UnsignedCellValue(text)}, length, dest);
  }

  [[nodiscard]] KeyVerdict CheckKey(std::string_view text, TextSpan selection, char key,
                                    std::uint16_t length) const override {
    if (!IsDigit(key)) return {KeyVerdict::Action::Refuse};
    if (!text.empty() && text.front() == '0' && (selection.Empty() || selection.start > 0)) {
      // The digit replaces the lone zero: the editor selects all of the shortened text and the
      // digit goes in its place. The caret belongs after the digit even when it stood before
      // the zero, or the next digit typed would go in front.
      return {KeyVerdict::Action::Take, std::string(text.substr(1))};
    }
    std::string candidate(text);
    candidate.replace(selection.start, selection.end - selection.start, 1, key);
    if (Fit(candidate, length, false)) return {KeyVerdict::Action::RefuseWithBeep};
    return {};
  }

  bool KeepEdit(std::string& text, std::uint16_t length) const override {
    // A text can reach the editor without the key check (its own menu's paste): keep only what
    // typing could have given, so that the cell shows what the file gets.
    const std::size_t before = text.size();
    std::erase_if(text, [](char c) { return !IsDigit(c); });
    bool refused = text.size() != before;
    const std::size_t digit = text.find_first_not_of('0');
    text = digit == std::string::npos ? std::string("0") : text.substr(digit);
    // Digits that would overflow the field are cut from the end, as typing could not add them.
    while (text.size() > 1 && !DigitsFitUnsigned(text, length)) {
      text.pop_back();
      refused = true;
    }
    return refused;
  }

  [[nodiscard]] bool Fit(std::string& text, std::uint16_t length, bool store) const override {
    const std::uint64_t max = MaxUnsignedValue(length);
    // Digits of 2^(8 * length) - 1 by length: a shorter text without leading zeros is below the
    // maximum, whatever it holds.
    constexpr std::size_t kMaxDigits[] = {1, 3, 5, 8, 10, 13, 15, 17, 20};
    if (text.size() < kMaxDigits[std::min<std::uint16_t>(length, 8)]) return false;
    const std::uint64_t value = ParseCellValue(text);
    if (value <= max) return false;
    char buf[kIntegerTextRoom];
    if (store) text.assign(FormatInteger({false, value & max}, buf));
    return true;
  }

  bool ConvertFrom(std::string& out, std::string_view source,
                   const FieldCodec& from) const override {
    if (&from == this) {
      out.assign(source.data(), source.size());
      return true;
    }
    std::string copy(source);
    StripBlanks(copy);
    if (copy.empty()) copy = "0";
    const auto value = TryCellValue(copy);
    char buf[kIntegerTextRoom];
    out.assign(value ? FormatInteger({false, *value}, buf) : std::string_view("0"));
    return value.has_value();
  }

  [[nodiscard]] std::optional<IntegerValue> IntegerOf(std::string_view text) const override {
    return IntegerValue{false, ParseCellValue(text)};
  }

  // The format's most common column is as wide as its widest value.
  [[nodiscard]] std::string WidestText(std::uint16_t length) const override {
    return std::to_string(MaxUnsignedValue(length));
  }

  [[nodiscard]] bool HoldsAsItStands(std::string_view text, std::uint16_t length) const override {
    return DigitsFitUnsigned(text, length);
  }
};

}  // namespace

const FieldCodec& UnsignedCodec() {
  static const OriginalUnsignedCodec codec({FieldType::Unsigned, "Unsigned integer",
                                            FieldKind::Integer, false, false, 0, 8, "0", true, 'u',
                                            "unsigned little-endian integer", "integer"});
  return codec;
}

}  // namespace recedit
