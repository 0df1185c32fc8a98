/*
 * Turns 4- and 8-byte float fields into cell text and back, for either byte order. Writing takes
 * text through ParseFloat to a raw bit pattern, which StoreInteger lays out in the codec's byte
 * order; reading goes back through LoadInteger and FormatFloat. What counts as a float is decided
 * by ParseFloat, so the checks here mostly choose what to do when it gives nothing. One class
 * serves both byte orders, through two shared instances.
 */
#include <cmath>
#include <cstdlib>
#include <string>

#include "codec_rows.h"
#include "float_field.h"

namespace recedit {

namespace {

// IEEE 754 floats of 4 or 8 bytes in either byte order, in the shortest text that reads back to
// the same bits.
class FloatFieldCodec final : public FieldCodec {
 public:
  using FieldCodec::FieldCodec;

  [[nodiscard]] bool LengthAllowed(std::uint16_t length) const override {
    return length == 4 || length == 8;
  }
  [[nodiscard]] std::uint16_t AllowedLength(std::uint16_t length) const override {
    // Rounds down to a size that exists, with 4 as the floor: 6 gives 4, 12 gives 8.
    return length < 8 ? 4 : 8;
  }

  [[nodiscard]] std::string_view LengthChoices() const override { return "4 or 8"; }

  [[nodiscard]] CSpelling CSpellingOf(std::uint16_t length) const override {
    return {length == 4 ? "float" : "double", false};
  }

  // COBOL's floats are native.
  [[nodiscard]] std::string CobolClauses(std::uint16_t length) const override {
    if (BigEndian()) return {};
    return length == 4 ? "COMP-1" : "COMP-2";
  }
  [[nodiscard]] std::optional<BinaryNumber> BinaryForm() const override {
    return BinaryNumber{true, true, BigEndian()};
  }

  [[nodiscard]] bool OrdersByNumber() const override { return true; }
  [[nodiscard]] bool RealNumbers() const override { return true; }

  // -0 equals 0; NaN is a rank of its own.
  [[nodiscard]] CellNumber NumberOf(std::string_view text, std::uint16_t length) const override {
    const auto bits = ParseFloat(text, length == 4 ? 4 : 8);
    if (!bits) return {};
    return FloatCellNumber(*bits, length == 4 ? 4 : 8);
  }

  // A decimal number in a float's form, whatever its size.
  [[nodiscard]] bool RefusedForSize(std::string_view given) const override {
    std::string text(given);
    std::erase(text, ' ');
    // strtold would also take hex floats, "inf" and "nan", so other characters are ruled out
    // first.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) {
      return false;
    }
    char* end = nullptr;
    (void)std::strtold(text.c_str(), &end);
    // Only the end position counts: "1e999" overflows yet is read whole and gives true, while "1e"
    // stops before the "e" and gives false.
    return end == text.c_str() + text.size();
  }

  [[nodiscard]] std::string Limits(std::string_view given, std::string_view,
                                   std::uint16_t length) const override {
    std::string text(given);
    std::erase(text, ' ');
    const bool nan = text.find_first_of("nN") != std::string::npos;
    const std::string size = std::to_string(length);
    if (nan) return "its NaN payload has more bits than a float of " + size + " bytes holds";
    const long double magnitude = std::fabs(std::strtold(text.c_str(), nullptr));
    const std::string largest = length == 4 ? "3.4028235e+38" : "1.7976931348623157e+308";
    // For 4 bytes, 1e39 is at least 1 and so too large, and 1e-50 is below 1 and so too small.
    // This holds even where strtold itself overflows or underflows.
    if (magnitude >= 1) return "beyond the largest float of " + size + " bytes, " + largest;
    return "too near zero for a float of " + size + " bytes";
  }

  [[nodiscard]] std::size_t DecodeRoom(std::uint16_t) const override { return kFloatTextRoom; }

  [[nodiscard]] std::string_view Decode(const std::uint8_t* source, std::uint16_t length,
                                        char* scratch) const override {
    // Loaded as unsigned, so the magnitude is the untouched bit pattern, sign bit included.
    return FormatFloat(LoadInteger(source, length, false, BigEndian()).magnitude, length, scratch);
  }

  void Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const override {
    const auto bits = ParseFloat(text, length);
    if (!bits) Refuse(text);
    StoreInteger({false, *bits}, length, BigEndian(), dest);
  }

  [[nodiscard]] bool IsValue(std::string_view text, std::uint16_t length) const override {
    return ParseFloat(text, length).has_value();
  }

  [[nodiscard]] bool PrefixAllowed(std::string_view text, std::uint16_t length) const override {
    return IsFloatPrefix(text, length);
  }

  bool KeepEdit(std::string& text, std::uint16_t length) const override {
    if (text.empty()) text = DefaultText();
    return KeepTypedPrefix(text, length);
  }

  // Beyond the size's range: the largest float of its sign; every float in its shortest form.
  [[nodiscard]] bool Fit(std::string& text, std::uint16_t length, bool store) const override {
    const auto bits = ParseFloat(text, length);
    // With store, readable text is rewritten too: "0.10" becomes "0.1", and "-1e39" in 4 bytes
    // becomes "-3.4028235e+38". The result is true only when the text could not be read.
    if (store) {
      const bool negative = !text.empty() && text.front() == '-';
      char buf[kFloatTextRoom];
      text = FormatFloat(bits ? *bits : LargestFloat(length, negative), length, buf);
    }
    return !bits;
  }

 protected:
  [[nodiscard]] bool ReplacesLoneZero(char key) const override {
    // These keys continue a zero, as in "0.5" or "0e3".
    return key != '.' && key != 'e' && key != 'E';
  }

  [[nodiscard]] bool ReadValueText(std::string& text) const override {
    // The second try matters for NaN payloads: "nan(0x7fc00001)" is no NaN in 8 bytes but is one
    // in 4.
    return ParseFloat(text, 8).has_value() || ParseFloat(text, 4).has_value();
  }

 private:
  static std::uint64_t LargestFloat(std::uint16_t size, bool negative) {
    // One below the pattern of infinity: 0x7f7fffff is followed by 0x7f800000.
    const std::uint64_t bits = size == 4 ? 0x7f7fffffu : 0x7fefffffffffffffu;
    const std::uint64_t sign = size == 4 ? 0x80000000u : 0x8000000000000000u;
    return negative ? bits | sign : bits;
  }
};

}  // namespace

const FieldCodec& FloatCodec() {
  // Built on the first call and shared by all callers, so the reference stays good after the
  // return.
  static const FloatFieldCodec codec({FieldType::Float, "Floating point", FieldKind::Float, true,
                                      false, 4, 8, "0", false, 'f',
                                      "little-endian floating point number", "floating point"});
  return codec;
}

const FieldCodec& FloatBECodec() {
  static const FloatFieldCodec codec({FieldType::FloatBE, "Floating point (big-endian)",
                                      FieldKind::Float, true, true, 4, 8, "0", false, 'f',
                                      "big-endian floating point number", "floating point"});
  return codec;
}

}  // namespace recedit
