/*
 * Shows byte fields as hex digits, two for each byte, and stores such text back. The digit work is
 * done by the hex_field functions; the codec adds the length rules and the treatment of edits.
 * Edited text is filtered and upper-cased before its length is checked, while Fit only cuts by
 * length.
 */
#include <string>

#include "codec_rows.h"
#include "hex_field.h"

namespace recedit {

namespace {

// Bytes shown as two upper-case hex digits each.
class HexFieldCodec final : public FieldCodec {
 public:
  using FieldCodec::FieldCodec;

  [[nodiscard]] bool TextsPadWithZeros() const override { return true; }

  [[nodiscard]] std::string Limits(std::string_view, std::string_view,
                                   std::uint16_t length) const override {
    return "at most " + std::to_string(2u * length);
  }

  // Exactly the digits, with no room for a terminator; Decode returns the length with the pointer.
  [[nodiscard]] std::size_t DecodeRoom(std::uint16_t length) const override { return 2u * length; }

  [[nodiscard]] std::string_view Decode(const std::uint8_t* source, std::uint16_t length,
                                        char* scratch) const override {
    FormatHex(source, length, scratch);
    return {scratch, 2u * length};
  }

  // Padded with zeros.
  void Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const override {
    if (!IsHexText(text)) Refuse(text);
    StoreHex(text, length, dest);
  }

  [[nodiscard]] bool IsValue(std::string_view text, std::uint16_t) const override {
    // Length plays no part: text too long for the field still passes here, and Fit cuts it.
    return IsHexText(text);
  }

  [[nodiscard]] bool PrefixAllowed(std::string_view text, std::uint16_t length) const override {
    return text.size() <= 2u * length && IsHexText(text);
  }

  // Upper case, anything but hex digits cut.
  bool KeepEdit(std::string& text, std::uint16_t length) const override {
    const std::size_t before = text.size();
    // Filtering comes before the prefix check, so a stray character does not cost the digits after
    // it: "1g2" becomes "12" and counts as refused.
    std::erase_if(text, [](char c) { return !IsHexText(std::string_view(&c, 1)); });
    UpperHex(text);
    // UpperHex keeps the size, so a difference here means characters were removed.
    bool refused = text.size() != before;
    if (text.empty()) text = DefaultText();
    refused |= KeepTypedPrefix(text, length);
    return refused;
  }

  // More digits than bytes: the first bytes.
  [[nodiscard]] bool Fit(std::string& text, std::uint16_t length, bool store) const override {
    const bool fits = text.size() <= 2u * length;
    // "A1B2C3" in a field of 2 bytes becomes "A1B2".
    if (!fits && store) text.resize(2u * length);
    return !fits;
  }

 protected:
  [[nodiscard]] bool ReadValueText(std::string& text) const override {
    // The text is changed even when the check then fails.
    UpperHex(text);
    return IsHexText(text);
  }
};

}  // namespace

const FieldCodec& HexCodec() {
  // The longest field needs 131068 digits, more than 16 bits count, hence the unsigned arithmetic
  // on lengths above.
  static const HexFieldCodec codec({FieldType::Hex, "Bytes (hex)", FieldKind::Bytes, false, false,
                                    1, 65534, "", false, 'x', "bytes shown in hex", "hex"});
  return codec;
}

}  // namespace recedit
