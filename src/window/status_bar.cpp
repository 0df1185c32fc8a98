/*
 * Writes messages to panel 0 and a cell's position and field to panel 1, and remembers the cell it
 * last described.
 */
#include "status_bar.h"

#include <cstdint>

#include "field_desc.h"

namespace recedit {

void StatusBar::ShowMessage(const std::string& text) { platform_.SetStatusText(0, text); }

void StatusBar::ShowCellInfo(int field, int record) {
  // Kept as grid coordinates, one above the 0-based field and record, and without the 16-bit cut
  // of the text below.
  shown_ = {field + 1, record + 1};
  // Record 65536 shows as 0 and field -1 as 65535.
  std::string text = std::to_string(static_cast<std::uint16_t>(field)) + ":" +
                     std::to_string(static_cast<std::uint16_t>(record));
  const auto& fields = document_.Fields();
  // A field outside the layout shows the two numbers alone.
  if (field >= 0 && static_cast<std::size_t>(field) < fields.size()) {
    const FieldDesc& d = fields[static_cast<std::size_t>(field)];
    text += " " + TypeName(d.type) + " " + std::to_string(d.length) + " byte(s)";
    if (!d.name.empty()) text += " " + d.name;
  }
  platform_.SetStatusText(1, text);
}

void StatusBar::ShowSelectedCell(int col, int row) {
  ShowCellInfo(col > 0 ? col - 1 : 0, row > 0 ? row - 1 : 0);
}

}  // namespace recedit
