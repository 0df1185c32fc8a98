#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "display_format.h"
#include "field_codec.h"

namespace recedit {

// An integer field shown through a display format: its texts are the format's, its bytes and the
// number beneath (sort, statistics) are the integer codec's.
// The text of zero in a format, which must live before the codec's row points at it.
struct ShownZero {
  std::string text;
};

class FormattedCodec final : private ShownZero, public FieldCodec {
 public:
  FormattedCodec(const FieldCodec& integers, DisplayFormat format);

  [[nodiscard]] const FieldCodec& Integers() const { return integers_; }
  [[nodiscard]] const DisplayFormat& Format() const { return format_; }

  [[nodiscard]] std::size_t DecodeRoom(std::uint16_t length) const override;
  [[nodiscard]] std::string_view Decode(const std::uint8_t* source, std::uint16_t length,
                                        char* scratch) const override;
  void Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const override;
  [[nodiscard]] bool IsValue(std::string_view text, std::uint16_t length) const override;
  [[nodiscard]] bool PrefixAllowed(std::string_view text, std::uint16_t length) const override;
  bool KeepEdit(std::string& text, std::uint16_t length) const override;
  // Out of range: the value's low bytes, shown in the format.
  [[nodiscard]] bool Fit(std::string& text, std::uint16_t length, bool store) const override;
  [[nodiscard]] std::optional<IntegerValue> IntegerOf(std::string_view text) const override;

  [[nodiscard]] bool HoldsAsItStands(std::string_view text, std::uint16_t length) const override;
  // Reads source as this format's text; blanks stay, as times hold one.
  bool ConvertFrom(std::string& out, std::string_view source,
                   const FieldCodec& from) const override;

  [[nodiscard]] bool PlainTexts() const override;
  // The widest of the texts of the field's extreme values and labels; for times, a time's.
  [[nodiscard]] std::string WidestText(std::uint16_t length) const override;
  [[nodiscard]] CSpelling CSpellingOf(std::uint16_t length) const override {
    return integers_.CSpellingOf(length);
  }
  [[nodiscard]] std::optional<BinaryNumber> BinaryForm() const override {
    return integers_.BinaryForm();
  }
  [[nodiscard]] bool OrdersByNumber() const override { return true; }
  [[nodiscard]] CellNumber NumberOf(std::string_view text, std::uint16_t length) const override;
  [[nodiscard]] std::string Limits(std::string_view given, std::string_view fitted,
                                   std::uint16_t length) const override {
    return integers_.Limits(given, fitted, length);
  }

 private:
  [[nodiscard]] IntegerShape ShapeOf(std::uint16_t length) const { return {length, IsSigned()}; }
  // The shown text of value, for the texts a cell keeps.
  [[nodiscard]] std::string Shown(IntegerValue value, std::uint16_t length) const;

  const FieldCodec& integers_;
  DisplayFormat format_;
};

// The codec of an integer type shown in format; null for the decimal default. Throws Exception
// when the type or length cannot have the format.
[[nodiscard]] std::shared_ptr<const FormattedCodec> FormattedCodecOf(FieldType type,
                                                                     std::uint16_t length,
                                                                     const DisplayFormat& format);
// field with format, which ParseDisplayFormat reads from words. Throws Exception.
void SetDisplayFormat(FieldDesc& field, std::span<const std::string_view> words);
// The words of field's display format; empty for none.
[[nodiscard]] std::string DisplayFormatText(const FieldDesc& field);

}  // namespace recedit
