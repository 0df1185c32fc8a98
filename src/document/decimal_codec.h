#pragma once

#include "decimal_number.h"
#include "field_codec.h"

namespace recedit {

// Packed and zoned decimals: texts with exactly the field's scale of digits after the point.
// Bytes that are no number of the field show as "#" and their hex digits, which write back the
// same bytes; so does every number, its sign's form included ("+" marks a signed field's
// unsigned form).
class DecimalCodec : public FieldCodec {
 public:
  DecimalCodec(const FieldTypeRow& row, TypeParams params) : FieldCodec(row), params_(params) {}

  [[nodiscard]] int Scale() const { return params_.scale; }
  [[nodiscard]] const TypeParams& Params() const { return params_; }
  // How many digits a field of length bytes holds.
  [[nodiscard]] virtual int Digits(std::uint16_t length) const = 0;
  // The digits of the number the bytes hold, Digits(length) characters '0' to '9' into digits,
  // and its sign into sign (left as it is for a positive number); false for bytes that are none.
  [[nodiscard]] virtual bool LoadDigits(const std::uint8_t* source, std::uint16_t length,
                                        char* digits, DecimalSign& sign) const = 0;
  // Writes number, whose units have at most Digits(length) digits.
  virtual void Store(DecimalNumber number, std::uint16_t length, std::uint8_t* dest) const = 0;

  [[nodiscard]] std::size_t DecodeRoom(std::uint16_t length) const override;
  void Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const override;
  [[nodiscard]] bool IsValue(std::string_view text, std::uint16_t length) const override;
  [[nodiscard]] bool PrefixAllowed(std::string_view text, std::uint16_t length) const override;
  bool KeepEdit(std::string& text, std::uint16_t length) const override;
  // Too many digits: the low ones; too many after the point: cut towards zero; a negative value
  // in an unsigned field: its magnitude (as COBOL moves it).
  [[nodiscard]] bool Fit(std::string& text, std::uint16_t length, bool store) const override;
  [[nodiscard]] bool OrdersByNumber() const override { return true; }
  // Digits, a sign, a point, or a marked hex text.
  [[nodiscard]] bool PlainTexts() const override { return true; }
  [[nodiscard]] std::optional<int> DecimalScale() const override { return params_.scale; }
  // The value at the field's scale, in CellNumber::units.
  [[nodiscard]] CellNumber NumberOf(std::string_view text, std::uint16_t length) const override;
  [[nodiscard]] std::string Limits(std::string_view given, std::string_view fitted,
                                   std::uint16_t length) const override;
  [[nodiscard]] std::string LettersSuffix() const override;
  [[nodiscard]] std::optional<FieldType> TypeOfLettersSuffix(
      std::string_view suffix) const override;
  // The whole part of the value.
  [[nodiscard]] std::optional<IntegerValue> IntegerOf(std::string_view text) const override;

  // The value of a number text at the field's scale, as Fit stores it; nullopt for a marked hex
  // text or none.
  [[nodiscard]] std::optional<DecimalReading> Read(std::string_view text,
                                                   std::uint16_t length) const;

 protected:
  [[nodiscard]] bool ReplacesLoneZero(char key) const override;
  [[nodiscard]] bool ReadValueText(std::string& text) const override;

 private:
  [[nodiscard]] DecimalNumber Stored(DecimalReading reading) const;
  TypeParams params_;
};

// The decimal codec of a type; null for any other.
[[nodiscard]] const DecimalCodec* DecimalCodecOf(FieldType type);

}  // namespace recedit
