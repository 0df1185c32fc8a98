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
  if (value > INT32_MAX) throw EConvertError("'" + text + "' is not a valid integer value");
  return std::max<std::int64_t>(static_cast<std::int64_t>(value), 1);
}

}  // namespace

void TableSizeDialog::ShowCurrentSize() {
  FieldsText = CountText(std::to_string(form_.grid.ColCount() - 1));
  RecordsText = CountText(std::to_string(form_.grid.RowCount() - 1));
}

std::string TableSizeDialog::CountText(std::string_view text) { return KeepSizeAboveZero(text); }

bool TableSizeDialog::Apply() {
  const std::int64_t cols = Count(FieldsText);
  const std::int64_t rows = Count(RecordsText);
  const GridModel& grid = form_.grid;
  if (cols < grid.ColCount() - 1 || rows < grid.RowCount() - 1) {
    if (form_.platform.Ask("You really want to reduce the table?", QuestionButtons::YesNo) !=
        Answer::Yes) {
      return false;
    }
  }
  form_.RunCommand([&] {
    (void)form_.RunLong("Resizing", "Table size", [&](const Progress& progress) {
      SetTableSize(form_.document, static_cast<std::size_t>(cols), static_cast<std::size_t>(rows),
                   progress);
    });
  });
  return true;
}

}  // namespace recedit
