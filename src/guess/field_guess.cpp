#include "field_guess.h"

#include <string>

namespace recedit {
namespace {

std::optional<GuessedField> FieldAt(const SampledRecords& records,
                                    const std::vector<ColumnFacts>& columns, std::size_t offset) {
  if (auto text = TextAt(records, columns, offset)) return text;
  if (auto packed = PackedAt(records, columns, offset)) return packed;
  if (auto number = FloatAt(records, columns, offset)) return number;
  return IntegerAt(records, columns, offset);
}

// A byte no rule claims, to be joined with its neighbours of the same kind.
GuessedField LoneByte(const std::vector<ColumnFacts>& columns, std::size_t offset) {
  if (columns[offset].constant) {
    return {offset, FieldDesc{1, FieldType::Hex, "_pad@" + std::to_string(offset)},
            FieldKind::Constant, ""};
  }
  return {offset, FieldDesc{1, FieldType::Hex, "_unknown@" + std::to_string(offset)},
          FieldKind::Bytes, "no pattern"};
}

std::string ConstantWhy(const std::vector<ColumnFacts>& columns, const GuessedField& g) {
  for (std::size_t k = g.offset; k < g.offset + g.field.Length; ++k) {
    if (columns[k].value != 0) return "constant bytes";
  }
  return "always zero";
}

}  // namespace

std::vector<GuessedField> GuessFields(const SampledRecords& records) {
  const std::vector<ColumnFacts> columns = FactsOfColumns(records);
  std::vector<GuessedField> fields;
  for (std::size_t offset = 0; offset < records.Length();) {
    std::optional<GuessedField> field = FieldAt(records, columns, offset);
    if (!field) field = LoneByte(columns, offset);
    const bool joins = !fields.empty() && fields.back().kind == field->kind &&
                       (field->kind == FieldKind::Constant || field->kind == FieldKind::Bytes);
    offset += field->field.Length;
    if (joins) {
      fields.back().field.Length =
          static_cast<std::uint16_t>(fields.back().field.Length + field->field.Length);
    } else {
      fields.push_back(std::move(*field));
    }
  }
  for (GuessedField& g : fields) {
    if (g.kind == FieldKind::Constant) g.why = ConstantWhy(columns, g);
  }
  return fields;
}

}  // namespace recedit
