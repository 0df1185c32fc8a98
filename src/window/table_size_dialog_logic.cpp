/*
 * Fills the two count boxes from the grid and applies them to the document. Apply reads both texts
 * first, asks before a reduction, and then resizes as a long step inside a command.
 */
#include "table_size_dialog_logic.h"

#include <algorithm>
#include <cstdint>

#include "exception.h"
#include "size_text.h"
#include "table_shape.h"

namespace recedit {

namespace {

// The count in a box, as the signed 32-bit number the table takes; at least 1.
std::int64_t Count(const std::string& text) {
  const std::uint64_t value = SizeTextValue(text);
  // Checked while still unsigned, so that the cast below cannot change the value.
  if (value > INT32_MAX) throw ValueRefused("'" + text + "' is not a valid integer value");
  // A text such as "0" that did not pass through CountText still gives 1.
  return std::max<std::int64_t>(static_cast<std::int64_t>(value), 1);
}

}  // namespace

void TableSizeDialog::ShowCurrentSize() {
  fieldsText = CountText(std::to_string(grid_.ColCount() - 1));
  recordsText = CountText(std::to_string(grid_.RowCount() - 1));
}

std::string TableSizeDialog::CountText(std::string_view text) { return KeepSizeAboveZero(text); }

bool TableSizeDialog::Apply() {
  // Both texts are read before the question, so a refused one throws without asking.
  const std::int64_t cols = Count(fieldsText);
  const std::int64_t rows = Count(recordsText);
  // The grid's counts include the header column and row, hence the minus one.
  if (cols < grid_.ColCount() - 1 || rows < grid_.RowCount() - 1) {
    if (platform_.Ask("You really want to reduce the table?", QuestionButtons::YesNo) !=
        Answer::Yes) {
      return false;
    }
  }
  runner_.Run([&] {
    (void)runner_.RunLong("Resizing", "Table size", [&](const Progress& progress) {
      SetTableSize(document_, static_cast<std::size_t>(cols), static_cast<std::size_t>(rows),
                   progress);
    });
  });
  return true;
}

}  // namespace recedit
