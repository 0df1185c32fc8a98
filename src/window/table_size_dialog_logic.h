#pragma once

#include <string>
#include <string_view>

#include "command_runner.h"
#include "document.h"
#include "grid_model.h"
#include "platform.h"

namespace recedit {

// The table size dialog without a screen: the counts of fields and records as their boxes show
// them, and what the dialog does with them.
class TableSizeDialog {
 public:
  TableSizeDialog(Document& document, const GridModel& grid, Platform& platform,
                  CommandRunner& runner)
      : document_(document), grid_(grid), platform_(platform), runner_(runner) {}

  std::string fieldsText;
  std::string recordsText;

  // The table's counts of data columns and data rows, whatever their length (0 shows as 1).
  void ShowCurrentSize();
  // A box's text after a change: "" and texts of zeros only become "1".
  [[nodiscard]] static std::string CountText(std::string_view text);
  // The OK handler: asks "You really want to reduce the table?" when either count shrinks, then
  // resizes the table. False when the user said No (nothing changed). Throws ValueRefused for a
  // text that is not a number of at most 2147483647, before changing anything.
  bool Apply();

 private:
  Document& document_;
  const GridModel& grid_;
  Platform& platform_;
  CommandRunner& runner_;
};

}  // namespace recedit
