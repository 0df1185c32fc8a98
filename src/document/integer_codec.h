#pragma once

#include "field_codec.h"

namespace recedit {

// Integers of 1 to 8 bytes, signed or not, in either byte order: decimal texts with an optional
// "-" or "+".
class IntegerCodec : public FieldCodec {
 public:
  using FieldCodec::FieldCodec;

  [[nodiscard]] std::string_view Decode(const std::uint8_t* source, std::uint16_t length,
                                        char* scratch) const override;
  void Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const override;
  [[nodiscard]] bool IsValue(std::string_view text, std::uint16_t length) const override;
  [[nodiscard]] bool PrefixAllowed(std::string_view text, std::uint16_t length) const override;
  // Digits only, without leading zeros ("0" for nothing); a signed field keeps its "-".
  bool KeepEdit(std::string& text, std::uint16_t length) const override;
  // Out of range: the value's low bytes.
  [[nodiscard]] bool Fit(std::string& text, std::uint16_t length, bool store) const override;
  [[nodiscard]] std::optional<IntegerValue> IntegerOf(std::string_view text) const override;

  [[nodiscard]] bool PlainTexts() const override { return true; }
  // A fixed-width integer for 1, 2, 4 or 8 bytes.
  [[nodiscard]] CSpelling CSpellingOf(std::uint16_t length) const override;
  // The digits GnuCOBOL gives this many bytes by default, in native or big-endian order.
  [[nodiscard]] std::string CobolClauses(std::uint16_t length) const override;
  [[nodiscard]] std::optional<BinaryNumber> BinaryForm() const override {
    return BinaryNumber{false, IsSigned(), BigEndian()};
  }
  [[nodiscard]] bool OrdersByNumber() const override { return true; }
  [[nodiscard]] CellNumber NumberOf(std::string_view text, std::uint16_t length) const override;
  [[nodiscard]] std::string Limits(std::string_view given, std::string_view fitted,
                                   std::uint16_t length) const override;

 protected:
  void Store(IntegerValue value, std::uint16_t length, std::uint8_t* dest) const;
  [[nodiscard]] bool ReplacesLoneZero(char key) const override;
  [[nodiscard]] bool ReadValueText(std::string& text) const override;
};

}  // namespace recedit
