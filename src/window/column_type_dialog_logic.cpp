#include "column_type_dialog_logic.h"

#include <algorithm>

#include "cell_rules.h"
#include "column_conversion.h"
#include "field_codec.h"
#include "size_text.h"

namespace recedit {

namespace {

constexpr FieldType kNoType{0xFFFF};

}  // namespace

void ColumnTypeDialog::ShowCurrentColumn() {
  const int field = grid_.Col() - 1;
  const auto& descs = document_.Fields();
  if (field < 0 || static_cast<std::size_t>(field) >= descs.size()) {
    TypeItem = -1;
    SizeText = "1";
    return;
  }
  const FieldDesc desc = descs[static_cast<std::size_t>(field)];
  const auto codecs = Codecs();
  const auto it = std::find_if(codecs.begin(), codecs.end(), [&desc](const FieldCodec* c) {
    return c->Type() == BaseType(desc.type);
  });
  TypeItem = it == codecs.end() ? -1 : static_cast<int>(it - codecs.begin());
  SizeText = std::to_string(desc.length);
  (void)SizeTextChanged();
}

FieldType ColumnTypeDialog::SelectedType() const {
  const auto codecs = Codecs();
  if (TypeItem < 0 || static_cast<std::size_t>(TypeItem) >= codecs.size()) {
    return kNoType;
  }
  const FieldType type = codecs[static_cast<std::size_t>(TypeItem)]->Type();
  // The list names types, not a decimal's scale or a code page: the current column keeps its own.
  const int field = grid_.Col() - 1;
  const auto& descs = document_.Fields();
  if (field >= 0 && static_cast<std::size_t>(field) < descs.size() &&
      BaseType(descs[static_cast<std::size_t>(field)].type) == type) {
    return descs[static_cast<std::size_t>(field)].type;
  }
  return type;
}

bool ColumnTypeDialog::SizeTextChanged() {
  SizeText = KeepSizeAboveZero(SizeText);
  const FieldType type = SelectedType();
  const std::uint16_t max = MaxFieldLength(type);
  // Without a chosen type there is no maximum; clamping to 0 would fight the rule above.
  if (max > 0 && SizeTextValue(SizeText) > max) SizeText = std::to_string(max);
  // A type of a few lengths (a float: 4 or 8 bytes) holds nothing in between.
  const FieldCodec* codec = CodecOf(type);
  if (codec && !codec->LengthChoices().empty()) {
    const auto size = static_cast<std::uint16_t>(SizeTextValue(SizeText));
    SizeText = std::to_string(codec->AllowedLength(size));
  }
  return SizeText.size() == 1;
}

bool ColumnTypeDialog::TypeChanged() {
  const std::uint16_t max = MaxFieldLength(SelectedType());
  if (max > 0 && SizeTextValue(SizeText) > max) SizeText = std::to_string(max);
  return SizeTextChanged();
}

ColumnTypeResult ColumnTypeDialog::Decline(int col, int row) {
  grid_.SetCol(col);
  grid_.SetRow(row);
  // Setting a column and row the grid already has does not collapse a whole-column selection.
  if (grid_.Selection() != GridRect{col, row, col, row}) grid_.SetSelection({col, row, col, row});
  return ColumnTypeResult::Declined;
}

ColumnTypeResult ColumnTypeDialog::Apply() {
  const FieldType type = SelectedType();
  if (MaxFieldLength(type) == 0) return ColumnTypeResult::NoType;
  const auto length = static_cast<std::uint16_t>(SizeTextValue(SizeText));
  const GridRect selection = grid_.Selection();
  std::optional<GridCell> declined;
  // A cancelled conversion changes nothing, as a No does, but leaves the current cell alone.
  if (!runner_.RunLong("Converting", "Column type", [&](const Progress& progress) {
        declined = ConvertColumns(document_, selection.left, selection.right, type, length,
                                  runner_.Asker(), progress);
      })) {
    return ColumnTypeResult::Declined;
  }
  if (declined) return Decline(declined->col, declined->row);
  status_.ShowCurrentCell();
  return ColumnTypeResult::Applied;
}

}  // namespace recedit
