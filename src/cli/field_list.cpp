#include "field_list.h"

#include "cell_rules.h"
#include "field_letters.h"
#include "field_types.h"
#include "usage_error.h"

namespace recedit::cli {

namespace {

const FieldTypeInfo& TypeOf(const FieldLetter& k) { return *FindFieldType(k.type); }

std::string Letters(const FieldLetter& k) {
  return std::string(1, k.letter) + "N" + (k.bigEndian ? "be" : "");
}

std::string KindsHelp() {
  std::string text;
  for (const FieldLetter& k : FieldLetters()) {
    if (!text.empty()) text += ", ";
    const FieldTypeInfo& type = TypeOf(k);
    text += Letters(k) + " (" + k.meaning + " of N bytes, N ";
    text += type.kind == recedit::FieldKind::Float ? std::string("4 or 8")
                                                   : "from " + std::to_string(type.minLength) +
                                                         " to " + std::to_string(type.maxLength);
    text += ")";
  }
  return text;
}

TFieldDesc ParseField(std::string_view item) {
  if (const auto field = ParseFieldLetters(item)) return *field;
  throw UsageError("--fields: '" + std::string(item) + "' is not a field; use " + KindsHelp());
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
  if (auto letters = FieldLettersOf(field)) return std::move(*letters);
  return "type " + std::to_string(field.Type) + ", " + std::to_string(field.Length) + " bytes";
}

std::string FieldTitle(std::size_t index) { return "field" + std::to_string(index + 1); }

std::string FieldListText(const std::vector<TFieldDesc>& fields) {
  std::string text;
  for (const TFieldDesc& f : fields) {
    if (!text.empty()) text += ',';
    text += FieldText(f);
  }
  return text;
}

}  // namespace recedit::cli
