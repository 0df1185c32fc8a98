#include "field_list.h"

#include <charconv>

#include "cell_rules.h"
#include "usage_error.h"

namespace recedit::cli {

std::span<const FieldKind> FieldKinds() {
  // One line per type.
  static const FieldKind kinds[] = {
      {'s', ftAsciiz, 1, MaxFieldLength(ftAsciiz), "zero-terminated string"},
      {'u', ftUnsigned, 1, MaxFieldLength(ftUnsigned), "unsigned little-endian integer"},
  };
  return kinds;
}

namespace {

std::string KindsHelp() {
  std::string text;
  for (const FieldKind& k : FieldKinds()) {
    if (!text.empty()) text += ", ";
    text += std::string(1, k.letter) + "N (" + k.meaning + " of N bytes, N from " +
            std::to_string(k.minLength) + " to " + std::to_string(k.maxLength) + ")";
  }
  return text;
}

TFieldDesc ParseField(std::string_view item) {
  const auto bad = [&] {
    return UsageError("--fields: '" + std::string(item) + "' is not a field; use " + KindsHelp());
  };
  if (item.size() < 2) throw bad();
  for (const FieldKind& k : FieldKinds()) {
    if (item[0] != k.letter) continue;
    unsigned length = 0;
    const char* last = item.data() + item.size();
    const auto [end, ec] = std::from_chars(item.data() + 1, last, length);
    if (ec != std::errc{} || end != last || length < k.minLength || length > k.maxLength) {
      throw bad();
    }
    return {static_cast<std::uint16_t>(length), k.type};
  }
  throw bad();
}

}  // namespace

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
    if (k.type == field.Type && field.Length >= k.minLength && field.Length <= k.maxLength) {
      return std::string(1, k.letter) + std::to_string(field.Length);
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
