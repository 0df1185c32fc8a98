/*
 * Supplies the default behaviour of field codecs and finds the codec for a type code. The defaults
 * work from the codec's row and call virtual hooks, PrefixAllowed while typing and ReadValueText
 * while converting, so a derived codec can replace one step and keep the path around it. Codecs
 * lists the codec objects, CodecOf indexes that list into a table on first use, and CodecOrString
 * falls back to the Asciiz codec when CodecOf finds none.
 */
#include "field_codec.h"

#include <algorithm>
#include <array>

#include "codec_rows.h"
#include "exception.h"

namespace recedit {

namespace {

// The text as it will be once key has replaced the selection.
std::string WithKey(std::string_view text, TextSpan selection, char key) {
  // With an empty selection the key is inserted: "12" with the span [1, 1) and key '5' gives
  // "152". A start beyond the text's end makes replace throw std::out_of_range.
  std::string result(text);
  result.replace(selection.start, selection.end - selection.start, 1, key);
  return result;
}

}  // namespace

bool FieldCodec::LengthAllowed(std::uint16_t length) const {
  return length >= row_.minLength && length <= row_.maxLength;
}

std::uint16_t FieldCodec::AllowedLength(std::uint16_t length) const {
  return std::clamp(length, row_.minLength, row_.maxLength);
}

// Goes through the virtual LengthAllowed, so a codec that overrides that one changes both answers.
bool FieldCodec::LengthReadable(std::uint16_t length) const { return LengthAllowed(length); }

std::size_t FieldCodec::DecodeRoom(std::uint16_t) const { return kIntegerTextRoom; }

std::string_view FieldCodec::DecodeStored(const std::uint8_t* source, std::uint16_t length,
                                          char* scratch) const {
  return Decode(source, length, scratch);
}

KeyVerdict FieldCodec::CheckKey(std::string_view text, TextSpan selection, char key,
                                std::uint16_t length) const {
  // A selection over the zero is replaced by the key anyway.
  const bool replace = selection.Empty() && text == "0" && ReplacesLoneZero(key);
  if (!PrefixAllowed(replace ? std::string(1, key) : WithKey(text, selection, key), length)) {
    return {KeyVerdict::Action::RefuseWithBeep};
  }
  // The key takes the zero's place and the caret goes after it.
  if (replace) return {KeyVerdict::Action::Take, std::string()};
  return {};
}

bool FieldCodec::ConvertFrom(std::string& out, std::string_view source, const FieldCodec&) const {
  // Copied before out is written, because out may be the object source views.
  std::string text(source);
  // Removes inner blanks as well as outer ones, so "1 234" is read as "1234".
  std::erase(text, ' ');
  if (text.empty()) text = row_.defaultText;
  const bool ok = ReadValueText(text);
  out = ok ? std::move(text) : std::string(row_.defaultText);
  return ok;
}

std::optional<IntegerValue> FieldCodec::IntegerOf(std::string_view) const { return std::nullopt; }

std::string FieldCodec::WidestText(std::uint16_t) const { return {}; }

CSpelling FieldCodec::CSpellingOf(std::uint16_t) const { return {"uint8_t", true}; }

CellNumber FieldCodec::NumberOf(std::string_view, std::uint16_t) const { return {}; }

// A fitted text of 40 bytes in a field of 32 gives "40 bytes, at most 32".
std::string FieldCodec::Limits(std::string_view, std::string_view fitted,
                               std::uint16_t length) const {
  return std::to_string(fitted.size()) + " bytes, at most " + std::to_string(length);
}

void FieldCodec::Refuse(std::string_view text) const {
  std::string message;
  message.reserve(text.size() + 40);
  message.append("'").append(text).append("' is not a valid ").append(row_.valueWord);
  message.append(" value");
  throw ValueRefused(message);
}

bool FieldCodec::ReplacesLoneZero(char) const { return false; }

bool FieldCodec::ReadValueText(std::string&) const { return true; }

bool FieldCodec::KeepTypedPrefix(std::string& text, std::uint16_t length) const {
  bool refused = false;
  while (!text.empty() && !PrefixAllowed(text, length)) {
    text.pop_back();
    refused = true;
  }
  // Set after the loop, so an already empty text also becomes the default, yet counts as nothing
  // refused.
  if (text.empty()) text = row_.defaultText;
  return refused;
}

std::span<const FieldCodec* const> Codecs() {
  static const std::array kCodecs = {&AsciizCodec(),     &UnsignedCodec(),   &SignedCodec(),
                                     &UnsignedBECodec(), &SignedBECodec(),   &FloatCodec(),
                                     &FloatBECodec(),    &HexCodec(),        &PackedCodec(),
                                     &ZonedCodec(),      &SpacedTextCodec(), &EbcdicCodec()};
  return kCodecs;
}

const FieldCodec* CodecOf(FieldType type) {
  // Indexed by code: every field of every record shown or saved asks.
  static const auto kByCode = [] {
    std::array<const FieldCodec*, 32> byCode{};
    // The index is unchecked: a codec in the list must have a type code below 32. Codes without a
    // codec stay null.
    for (const FieldCodec* codec : Codecs()) byCode[TypeCode(codec->Type())] = codec;
    return byCode;
  }();
  const std::uint16_t code = TypeCode(type);
  // Type parameters sit above the five code bits: a signed packed type of scale 2 is 22 + 2 * 32 =
  // 86 and goes to LegacyCodecOf, while scale 0 is plain 22 and is found in the table.
  return code < kByCode.size() ? kByCode[code] : LegacyCodecOf(type);
}

const FieldCodec& CodecOrString(FieldType type) {
  const FieldCodec* codec = CodecOf(type);
  return codec ? *codec : *CodecOf(FieldType::Asciiz);
}

}  // namespace recedit
