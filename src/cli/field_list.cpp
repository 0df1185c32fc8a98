#include "field_list.h"

#include <algorithm>

#include "cell_rules.h"
#include "field_codec.h"
#include "field_letters.h"
#include "usage_error.h"

namespace recedit::cli {

namespace {

const FieldCodec& TypeOf(const FieldLetter& k) { return *CodecOf(k.type); }

std::string Letters(const FieldLetter& k) {
  return std::string(1, k.letter) + "N" + (k.bigEndian ? "be" : "");
}

// The lengths N may take; a field holds at least one byte.
std::string Lengths(const FieldLetter& k) {
  const FieldCodec& type = TypeOf(k);
  if (type.Kind() == recedit::FieldKind::Float) return "4 or 8";
  return "from " + std::to_string(std::max<std::uint16_t>(1, type.MinLength())) + " to " +
         std::to_string(type.MaxLength());
}

// "sN uN iN uNbe iNbe fN fNbe xN".
std::string LetterList() {
  std::string text;
  for (const FieldLetter& k : FieldLetters()) text += (text.empty() ? "" : " ") + Letters(k);
  return text;
}

// What is wrong with an item whose letter is known: "uN takes lengths 1–8", or nothing.
std::string LengthHint(std::string_view item) {
  if (item.empty()) return {};
  const bool bigEndian = item.ends_with("be");
  for (const FieldLetter& k : FieldLetters()) {
    if (k.letter != item[0] || k.bigEndian != bigEndian) continue;
    const FieldCodec& type = TypeOf(k);
    const std::string lengths = type.Kind() == recedit::FieldKind::Float
                                    ? "4 or 8"
                                    : std::to_string(std::max<std::uint16_t>(1, type.MinLength())) +
                                          "\u2013" + std::to_string(type.MaxLength());
    return "; " + Letters(k) + " takes lengths " + lengths;
  }
  return {};
}

FieldDesc ParseField(std::string_view item) {
  if (const auto field = ParseFieldLetters(item)) return *field;
  throw UsageError("--fields: '" + std::string(item) + "' is not a field" + LengthHint(item) +
                   " (types: " + LetterList() + "; N the length in bytes)");
}

}  // namespace

std::string FieldKindsHelp(std::string_view indent) {
  constexpr std::size_t kLettersColumn = 7;
  std::string text;
  for (const FieldLetter& k : FieldLetters()) {
    const std::string letters = Letters(k);
    text.append(indent).append(letters).append(kLettersColumn - letters.size(), ' ');
    text += std::string(k.meaning) + " of N bytes, N " + Lengths(k) + "\n";
  }
  return text;
}

std::vector<FieldDesc> ParseFieldList(std::string_view list) {
  std::vector<FieldDesc> fields;
  for (;;) {
    const std::size_t comma = list.find(',');
    fields.push_back(ParseField(list.substr(0, comma)));
    if (fields.size() > kMaxFieldCount) {
      throw UsageError("--fields: a record has at most " + std::to_string(kMaxFieldCount) +
                       " fields");
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return fields;
}

std::string FieldText(const FieldDesc& field) {
  if (auto letters = FieldLettersOf(field)) return std::move(*letters);
  return "type " + std::to_string(TypeCode(field.Type)) + ", " + std::to_string(field.Length) +
         " bytes";
}

std::string FieldTitle(std::size_t index) { return "field" + std::to_string(index + 1); }

std::string FieldListText(const std::vector<FieldDesc>& fields) {
  std::string text;
  for (const FieldDesc& f : fields) {
    if (!text.empty()) text += ',';
    text += FieldText(f);
  }
  return text;
}

}  // namespace recedit::cli
