/*
 * Converts between field lists such as "s32,u2" and FieldDesc values, and words the help and error
 * texts about them. Those texts are built from Codecs(), so a codec added there shows up in both
 * without a change here.
 */
#include "field_list.h"

#include <algorithm>

#include "cell_rules.h"
#include "field_codec.h"
#include "field_letters.h"
#include "usage_error.h"

namespace recedit::cli {

namespace {

// N stays a literal letter for the length: a big-endian codec with letter u gives "uNbe".
std::string Letters(const FieldCodec& type) {
  return std::string(1, type.Letter()) + "N" + (type.BigEndian() ? "be" : "");
}

// The lengths N may take, the bounds of a range joined by through; a field holds at least one
// byte.
std::string Lengths(const FieldCodec& type, std::string_view from, std::string_view through) {
  // A codec that names its own choices of length is described by them instead of by a range.
  if (!type.LengthChoices().empty()) return std::string(type.LengthChoices());
  return std::string(from) + std::to_string(std::max<std::uint16_t>(1, type.MinLength())) +
         std::string(through) + std::to_string(type.MaxLength());
}

// "sN uN iN uNbe iNbe fN fNbe xN".
std::string LetterList() {
  std::string text;
  for (const FieldCodec* k : Codecs()) text += (text.empty() ? "" : " ") + Letters(*k);
  return text;
}

// What is wrong with an item whose letter is known: "uN takes lengths 1–8", or nothing.
std::string LengthHint(std::string_view item) {
  // The loop reads item[0], so an empty item has to leave here.
  if (item.empty()) return {};
  const bool bigEndian = item.ends_with("be");
  for (const FieldCodec* k : Codecs()) {
    // Letter and byte order must both match, so "u9be" gets the hint for uNbe, not uN. An unknown
    // letter matches no codec and gets no hint, only the list of types.
    if (k->Letter() != item[0] || k->BigEndian() != bigEndian) continue;
    return "; " + Letters(*k) + " takes lengths " + Lengths(*k, "", "\u2013");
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
  for (const FieldCodec* k : Codecs()) {
    const std::string letters = Letters(*k);
    // Pads to a fixed column: "sN" gets 5 spaces, "uNbe" 3. The subtraction is unsigned, so
    // kLettersColumn must not be less than the longest letters, which are 4 characters.
    text.append(indent).append(letters).append(kLettersColumn - letters.size(), ' ');
    text += std::string(k->Meaning()) + " of N bytes, N " + Lengths(*k, "from ", " to ") + "\n";
  }
  return text;
}

std::vector<FieldDesc> ParseFieldList(std::string_view list) {
  std::vector<FieldDesc> fields;
  for (;;) {
    const std::size_t comma = list.find(',');
    // With no comma left, substr takes the rest as the last item. Empty items are not skipped:
    // "s32,,u2" passes an empty one to ParseField.
    fields.push_back(ParseField(list.substr(0, comma)));
    // Checked after the push, so exactly kMaxFieldCount fields are accepted, and an overlong list
    // stops at the first field too many.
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
  // A field that no letter stands for falls through to its numeric type code and length.
  if (auto letters = FieldLettersOf(field)) return std::move(*letters);
  return "type " + std::to_string(TypeCode(field.type)) + ", " + std::to_string(field.length) +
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
