#pragma once

#include <cstdint>
#include <string>

#include "command_runner.h"
#include "document.h"
#include "grid_model.h"
#include "status_bar.h"

namespace recedit {

// What the OK handler of the column type dialog did.
enum class ColumnTypeResult {
  Applied,   // cells converted and descriptors set
  Declined,  // No at a question: nothing changed, the current cell moved to the cell that asked
  NoType,    // no type chosen: nothing changed
};

// The column type dialog without a screen: the type chosen and the size typed, and what the
// dialog does with them.
class ColumnTypeDialog {
 public:
  ColumnTypeDialog(Document& document, GridModel& grid, CommandRunner& runner, StatusBar& status)
      : document_(document), grid_(grid), runner_(runner), status_(status) {}

  // Selected item: the index in Codecs() (0 "ASCIIZ string", 1 "Unsigned integer", then the
  // newer types), -1 none.
  int typeItem = -1;
  std::string sizeText;

  // Type and length of the grid's current column. A column of an unknown type selects no item.
  void ShowCurrentColumn();
  // The selected item's type code, or 0xFFFF when no item is selected.
  [[nodiscard]] FieldType SelectedType() const;
  // After every change of SizeText: holds it between 1 and the selected type's maximum (no
  // upper limit while no type is selected); a float's size becomes 4 or 8. True when the whole text
  // is to be selected, which is when it is one character long. Throws ValueRefused for a text that
  // is not a number.
  [[nodiscard]] bool SizeTextChanged();
  // After the user picked another type: clamps the size to the new type's maximum. True when
  // the whole text is to be selected.
  [[nodiscard]] bool TypeChanged();
  // The OK handler: converts every data cell of the selected columns to the chosen type and
  // size, asking before values are lost or cut, then sets the descriptors. Throws ValueRefused
  // (a size that is not a number, or an unsigned text that does not parse) before changing
  // anything.
  ColumnTypeResult Apply();

 private:
  [[nodiscard]] ColumnTypeResult Decline(int col, int row);

  Document& document_;
  GridModel& grid_;
  CommandRunner& runner_;
  StatusBar& status_;
};

}  // namespace recedit
