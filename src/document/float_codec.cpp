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
    return length < 8 ? 4 : 8;
  }

  [[nodiscard]] std::size_t DecodeRoom(std::uint16_t) const override { return kFloatTextRoom; }

  [[nodiscard]] std::string_view Decode(const std::uint8_t* source, std::uint16_t length,
                                        char* scratch) const override {
    return FormatFloat(LoadInteger(source, length, false, BigEndian()).magnitude, length, scratch);
  }

  void Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const override {
    const auto bits = ParseFloat(text, length);
    if (!bits) Refuse(text, "floating point");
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
    if (store) {
      const bool negative = !text.empty() && text.front() == '-';
      char buf[kFloatTextRoom];
      text = FormatFloat(bits ? *bits : LargestFloat(length, negative), length, buf);
    }
    return !bits;
  }

 protected:
  [[nodiscard]] bool ReplacesLoneZero(char key) const override {
    return key != '.' && key != 'e' && key != 'E';
  }

  [[nodiscard]] bool ReadValueText(std::string& text) const override {
    return ParseFloat(text, 8).has_value() || ParseFloat(text, 4).has_value();
  }

 private:
  static std::uint64_t LargestFloat(std::uint16_t size, bool negative) {
    const std::uint64_t bits = size == 4 ? 0x7f7fffffu : 0x7fefffffffffffffu;
    const std::uint64_t sign = size == 4 ? 0x80000000u : 0x8000000000000000u;
    return negative ? bits | sign : bits;
  }
};

}  // namespace

const FieldCodec& FloatCodec() {
  static const FloatFieldCodec codec(
      {FieldType::Float, "Floating point", FieldKind::Float, true, false, 4, 8, "0", false});
  return codec;
}

const FieldCodec& FloatBECodec() {
  static const FloatFieldCodec codec({FieldType::FloatBE, "Floating point (big-endian)",
                                      FieldKind::Float, true, true, 4, 8, "0", false});
  return codec;
}

}  // namespace recedit
