#include "cell_check.h"

#include "cell_rules.h"
#include "field_codec.h"
#include "field_list.h"
#include "printable.h"

namespace recedit::cli {
namespace {

// Longer cell texts are cut in messages.
constexpr std::size_t kShownCellText = 40;

std::string Shown(std::string_view cell) {
  if (cell.size() <= kShownCellText) return Printable(cell);
  return Printable(cell.substr(0, kShownCellText)) + "...";
}

std::string Quoted(std::string_view cell) { return "'" + Shown(cell) + "'"; }

}  // namespace

std::string CheckCell(std::string_view cell, const FieldDesc& field, std::string& work,
                      std::string_view& text) {
  text = cell;
  const FieldCodec& type = CodecOrString(field);
  if (type.HoldsAsItStands(cell, field.length)) return {};
  if (type.TextIsBytes()) {
    // Space-padded texts hold zero bytes (COBOL's LOW-VALUES) as any other.
    if (type.ZeroEndsText() && cell.find('\0') != std::string_view::npos) {
      return "a string cannot hold a zero byte (it would end the string)";
    }
    if (cell.size() <= field.length) return {};
    return "a string of " + std::to_string(cell.size()) + " bytes does not fit " +
           FieldText(field) + " (at most " + std::to_string(field.length) + ")";
  }
  if (!ConvertCellText(work, field.type, cell, FieldType::Asciiz)) {
    // A number beyond what any float holds is refused for its size, not its form.
    if (!type.RefusedForSize(cell)) {
      return Quoted(cell) + " is not a valid " + type.ValueWord() + " value";
    }
  } else if (!FitCellText(work, field.type, field.length, false)) {
    text = work;
    return {};
  }
  // Texts that are digits of bytes are counted in digits.
  const std::string given = type.TextsPadWithZeros() ? std::to_string(work.size()) + " " +
                                                           type.ValueWord() + " digits do not fit "
                                                     : Shown(cell) + " does not fit ";
  return given + FieldText(field) + " (" + type.Limits(cell, work, field.length) + ")";
}

}  // namespace recedit::cli
