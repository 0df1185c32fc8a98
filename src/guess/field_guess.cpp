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
            GuessedKind::Constant, ""};
  }
  return {offset, FieldDesc{1, FieldType::Hex, "_unknown@" + std::to_string(offset)},
          GuessedKind::Bytes, "no pattern"};
}

std::string ConstantWhy(const std::vector<ColumnFacts>& columns, const GuessedField& g) {
  for (std::size_t k = g.offset; k < g.offset + g.field.length; ++k) {
    if (columns[k].value != 0) return "constant bytes";
  }
  return "always zero";
}

// The alignment C gives the field: its size for numbers, 1 for bytes and text.
std::size_t AlignmentOf(const GuessedField& g) {
  const bool number =
      g.kind == GuessedKind::Integer || g.kind == GuessedKind::Float || g.kind == GuessedKind::Time;
  return number ? g.field.length : 1;
}

// A small number of 4 bytes followed by 4 zero bytes is one of 8 bytes, unless what follows
// needs the alignment that padding would give it.
void WidenBeforeZeros(std::vector<GuessedField>& fields) {
  for (std::size_t i = 0; i + 2 < fields.size(); ++i) {
    GuessedField& number = fields[i];
    GuessedField& zeros = fields[i + 1];
    const bool small = number.kind == GuessedKind::Integer && number.field.length == 4 &&
                       number.offset % 8 == 0 && number.field.type == FieldType::Unsigned;
    const bool padding = zeros.kind == GuessedKind::Constant && zeros.field.length == 4 &&
                         zeros.why == "always zero";
    if (!small || !padding || AlignmentOf(fields[i + 2]) >= 8) continue;
    number.field.length = 8;
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(i + 1));
  }
}

// A number that fits one byte, its other bytes always zero, before a field that needs the
// alignment those bytes would give it: the zeros are padding, as a C compiler puts there.
// (Wider numbers with zeros on top are more often ints holding small values.)
void NarrowBeforeAlignedField(std::vector<GuessedField>& fields,
                              const std::vector<ColumnFacts>& columns) {
  for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
    GuessedField& number = fields[i];
    if (number.kind != GuessedKind::Integer || number.field.type != FieldType::Unsigned) continue;
    std::size_t needed = number.field.length;
    while (needed > 1 && columns[number.offset + needed - 1].constant &&
           columns[number.offset + needed - 1].value == 0) {
      --needed;
    }
    if (needed != 1) continue;
    const std::size_t size = 1;
    const std::size_t padding = number.field.length - size;
    const std::size_t alignment = AlignmentOf(fields[i + 1]);
    if (padding == 0 || padding >= alignment || (number.offset + size) % alignment == 0) continue;
    number.field.length = static_cast<std::uint16_t>(size);
    const std::size_t at = number.offset + size;
    fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(i + 1),
                  GuessedField{at,
                               FieldDesc{static_cast<std::uint16_t>(padding), FieldType::Hex,
                                         "_pad@" + std::to_string(at)},
                               GuessedKind::Constant, "always zero"});
  }
}

}  // namespace

std::vector<GuessedField> GuessFields(const SampledRecords& records) {
  const std::vector<ColumnFacts> columns = FactsOfColumns(records);
  std::vector<GuessedField> fields;
  for (std::size_t offset = 0; offset < records.Length();) {
    std::optional<GuessedField> field = FieldAt(records, columns, offset);
    if (!field) field = LoneByte(columns, offset);
    const bool joins = !fields.empty() && fields.back().kind == field->kind &&
                       (field->kind == GuessedKind::Constant || field->kind == GuessedKind::Bytes);
    offset += field->field.length;
    if (joins) {
      fields.back().field.length =
          static_cast<std::uint16_t>(fields.back().field.length + field->field.length);
    } else {
      fields.push_back(std::move(*field));
    }
  }
  for (GuessedField& g : fields) {
    if (g.kind == GuessedKind::Constant) g.why = ConstantWhy(columns, g);
  }
  WidenBeforeZeros(fields);
  NarrowBeforeAlignedField(fields, columns);
  return fields;
}

}  // namespace recedit
