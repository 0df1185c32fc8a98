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

void TableSizeDialog::FormCreate() {
  Edit1Text = Edit1Change(std::to_string(form_.StringGrid1.ColCount() - 1));
  Edit2Text = Edit1Change(std::to_string(form_.StringGrid1.RowCount() - 1));
}

std::string TableSizeDialog::Edit1Change(std::string_view text) { return KeepSizeAboveZero(text); }

bool TableSizeDialog::BitBtn1Click() {
  const std::int64_t cols = Count(Edit1Text);
  const std::int64_t rows = Count(Edit2Text);
  const GridModel& grid = form_.StringGrid1;
  if (cols < grid.ColCount() - 1 || rows < grid.RowCount() - 1) {
    if (form_.platform.Ask("You really want to reduce the table?", QuestionButtons::YesNo) !=
        Answer::Yes) {
      return false;
    }
  }
  form_.RunCommand([&] {
    SetTableSize(form_.document, static_cast<std::size_t>(cols), static_cast<std::size_t>(rows));
  });
  return true;
}

}  // namespace recedit
