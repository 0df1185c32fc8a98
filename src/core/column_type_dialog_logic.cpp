/*
 * Backs the dialog that gives the selected grid columns a new field type and size. Opening it
 * fills the controls from the current column's descriptor, and the change handlers then keep the
 * size text within the chosen type's maximum. Confirming makes two passes over the same cells: the
 * first converts and fits into a scratch string and may ask questions, the second writes cells and
 * descriptors. A refused question therefore leaves texts and descriptors untouched.
 */
#include "column_type_dialog_logic.h"

#include <algorithm>

#include "cell_rules.h"
#include "size_text.h"

namespace recedit {

namespace {

constexpr std::uint16_t kNoType = 0xFFFF;

const char* const kConvertQuestion =
    "Can't convert %s to %s.\r\nThe data will be lost. To continue?";
const char* const kTruncateQuestion =
    "The size of datas exceeds a new size.\r\nThe datas will be truncated. To continue?";

// Replacing the first %s removes it, so the second search finds the one meant for the target type.
std::string ConvertQuestion(std::uint16_t from, std::uint16_t to) {
  std::string text = kConvertQuestion;
  text.replace(text.find("%s"), 2, TypeName(from));
  text.replace(text.find("%s"), 2, TypeName(to));
  return text;
}

}  // namespace

// Grid column 0 holds the row numbers, so grid column c belongs to descriptor c - 1. A column
// without a descriptor leaves no type chosen and a size of 1.
void ColumnTypeDialog::FormCreate() {
  const int field = form_.StringGrid1.Col() - 1;
  const auto& descs = form_.table.FieldDescs;
  if (field < 0 || static_cast<std::size_t>(field) >= descs.size()) {
    ComboBox1ItemIndex = -1;
    Edit1Text = "1";
    return;
  }
  const TFieldDesc desc = descs[static_cast<std::size_t>(field)];
  ComboBox1ItemIndex = desc.Type == ftAsciiz ? 0 : desc.Type == ftUnsigned ? 1 : -1;
  Edit1Text = std::to_string(desc.Length);
  (void)Edit1Change();
}

std::uint16_t ColumnTypeDialog::SelectedType() const {
  switch (ComboBox1ItemIndex) {
    case 0:
      return ftAsciiz;
    case 1:
      return ftUnsigned;
    default:
      return kNoType;
  }
}

bool ColumnTypeDialog::Edit1Change() {
  Edit1Text = KeepSizeAboveZero(Edit1Text);
  const std::uint16_t max = MaxFieldLength(SelectedType());
  // Without a chosen type there is no maximum; clamping to 0 would fight the rule above.
  if (max > 0 && SizeTextValue(Edit1Text) > max) Edit1Text = std::to_string(max);
  // Measured after both corrections: a final text of 8 gives true, 12 gives false.
  return Edit1Text.size() == 1;
}

bool ColumnTypeDialog::ComboBox1Change() {
  const std::uint16_t max = MaxFieldLength(SelectedType());
  if (max > 0 && SizeTextValue(Edit1Text) > max) Edit1Text = std::to_string(max);
  return Edit1Change();
}

// Makes the cell that raised the question the current and sole selected one, so the user sees
// which text is affected.
ColumnTypeResult ColumnTypeDialog::Decline(int col, int row) {
  GridModel& grid = form_.StringGrid1;
  grid.SetCol(col);
  grid.SetRow(row);
  // Setting a column and row the grid already has does not collapse a whole-column selection.
  if (grid.Selection() != GridRect{col, row, col, row}) grid.SetSelection({col, row, col, row});
  return ColumnTypeResult::Declined;
}

ColumnTypeResult ColumnTypeDialog::BitBtn1Click() {
  const std::uint16_t type = SelectedType();
  if (MaxFieldLength(type) == 0) return ColumnTypeResult::NoType;
  const auto length = static_cast<std::uint16_t>(SizeTextValue(Edit1Text));

  GridModel& grid = form_.StringGrid1;
  std::vector<TFieldDesc>& descs = form_.table.FieldDescs;
  const GridRect selection = grid.Selection();
  // Only data columns that have a descriptor.
  const int left = std::max(selection.Left, 1);
  // Column c reads descs[c - 1], so c may equal descs.size(). With 6 grid columns, 3 descriptors
  // and columns 0 to 5 selected, the passes cover 1 to 3.
  const int right =
      std::min({selection.Right, grid.ColCount() - 1, static_cast<int>(descs.size())});
  const int rows = grid.RowCount();
  Platform& platform = form_.platform;

  // Check pass: asks, changes nothing.
  bool lossAccepted = false;
  bool truncationAccepted = false;
  std::string scratch;
  for (int c = left; c <= right; ++c) {
    const std::uint16_t source = descs[static_cast<std::size_t>(c - 1)].Type;
    for (int r = 1; r < rows; ++r) {
      const bool converted = ConvertCellText(scratch, type, grid.Cell(c, r), source);
      if (truncationAccepted) {
        // No more questions, but a text whose fit check throws must throw here, before the
        // apply pass has changed anything.
        (void)FitCellText(scratch, type, length, false, nullptr);
        continue;
      }
      // The first lossy cell asks on behalf of the whole selection, and the question names the
      // type of that cell's column.
      if (!converted && !lossAccepted) {
        if (platform.Ask(ConvertQuestion(source, type), QuestionButtons::YesNo) != Answer::Yes) {
          return Decline(c, r);
        }
        lossAccepted = true;
      }
      if (FitCellText(scratch, type, length, false, nullptr)) {
        if (platform.Ask(kTruncateQuestion, QuestionButtons::YesNo) != Answer::Yes) {
          return Decline(c, r);
        }
        truncationAccepted = true;
      }
    }
  }

  // Apply pass: SetCell only where a text changes, so Modified stays when none does.
  for (int c = left; c <= right; ++c) {
    TFieldDesc& desc = descs[static_cast<std::size_t>(c - 1)];
    for (int r = 1; r < rows; ++r) {
      const std::string_view text = grid.Cell(c, r);
      (void)ConvertCellText(scratch, type, text, desc.Type);
      (void)FitCellText(scratch, type, length, true, nullptr);
      if (scratch != text) form_.table.SetCell(c, r, scratch);
    }
    // Replaced after the row loop, since the conversions above read desc.Type as the source type.
    // A table with just the header row still gets the new descriptor.
    desc = {length, type};
  }
  form_.table.ShowCellInfo(grid.Col() - 1, grid.Row() - 1);
  return ColumnTypeResult::Applied;
}

}  // namespace recedit
