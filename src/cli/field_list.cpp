#include "field_list.h"

#include <algorithm>
#include <charconv>

#include "cell_rules.h"
#include "field_types.h"
#include "usage_error.h"

namespace recedit::cli {

std::span<const FieldKind> FieldKinds() {
  // One line per type.
  static const FieldKind kinds[] = {
      {'s', false, ftAsciiz, "zero-terminated string"},
      {'u', false, ftUnsigned, "unsigned little-endian integer"},
      {'i', false, ftSigned, "signed little-endian integer"},
      {'u', true, ftUnsignedBE, "unsigned big-endian integer"},
      {'i', true, ftSignedBE, "signed big-endian integer"},
      {'f', false, ftFloat, "little-endian floating point number"},
      {'f', true, ftFloatBE, "big-endian floating point number"},
      {'x', false, ftHex, "bytes shown in hex"},
  };
  return kinds;
}

namespace {

const FieldTypeInfo& TypeOf(const FieldKind& k) { return *FindFieldType(k.type); }

std::string Letters(const FieldKind& k) {
  return std::string(1, k.letter) + "N" + (k.bigEndian ? "be" : "");
}

// The lengths N may take; a field holds at least one byte.
std::string Lengths(const FieldKind& k) {
  const FieldTypeInfo& type = TypeOf(k);
  if (type.kind == recedit::FieldKind::Float) return "4 or 8";
  return "from " + std::to_string(std::max<std::uint16_t>(1, type.minLength)) + " to " +
         std::to_string(type.maxLength);
}

std::string KindsHelp() {
  std::string text;
  for (const FieldKind& k : FieldKinds()) {
    if (!text.empty()) text += ", ";
    text += Letters(k) + " (" + k.meaning + " of N bytes, N " + Lengths(k) + ")";
  }
  return text;
}

TFieldDesc ParseField(std::string_view item) {
  const auto bad = [&] {
    return UsageError("--fields: '" + std::string(item) + "' is not a field; use " + KindsHelp());
  };
  if (item.size() < 2) throw bad();
  const bool bigEndian = item.size() > 3 && item.substr(item.size() - 2) == "be";
  const std::string_view digits = item.substr(1, item.size() - 1 - (bigEndian ? 2 : 0));
  for (const FieldKind& k : FieldKinds()) {
    if (item[0] != k.letter || k.bigEndian != bigEndian) continue;
    unsigned length = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, ec] = std::from_chars(digits.data(), last, length);
    if (ec != std::errc{} || end != last || length == 0 || length > 65535 ||
        !LengthAllowed(TypeOf(k), static_cast<std::uint16_t>(length))) {
      throw bad();
    }
    return {static_cast<std::uint16_t>(length), k.type};
  }
  throw bad();
}

}  // namespace

std::string FieldKindsHelp(std::string_view indent) {
  constexpr std::size_t kLettersColumn = 7;
  std::string text;
  for (const FieldKind& k : FieldKinds()) {
    const std::string letters = Letters(k);
    text.append(indent).append(letters).append(kLettersColumn - letters.size(), ' ');
    text += std::string(k.meaning) + " of N bytes, N " + Lengths(k) + "\n";
  }
  return text;
}

std::vector<TFieldDesc> ParseFieldList(std::string_view list) {
  std::vector<TFieldDesc> fields;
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

std::string FieldText(const TFieldDesc& field) {
  for (const FieldKind& k : FieldKinds()) {
    if (k.type == field.Type && field.Length > 0 && LengthAllowed(TypeOf(k), field.Length)) {
      return std::string(1, k.letter) + std::to_string(field.Length) + (k.bigEndian ? "be" : "");
    }
  }
  return "type " + std::to_string(field.Type) + ", " + std::to_string(field.Length) + " bytes";
}

std::string FieldListText(const std::vector<TFieldDesc>& fields) {
  std::string text;
  for (const TFieldDesc& f : fields) {
    if (!text.empty()) text += ',';
    text += FieldText(f);
  }
  return text;
}

}  // namespace recedit::cli
