/*
 * Keeps the field descriptors in step with the grid's size and describes cells for the status bar.
 * ResizeTable is the way to change both together: descriptors first, then columns, rows and header
 * numbers.
 */
#include "table_model.h"

#include <new>

#include "notice.h"

namespace recedit {

std::string TypeName(std::uint16_t type) {
  switch (type) {
    case ftAsciiz:
      return "ASCIIZ string";
    case ftUnsigned:
      return "Unsigned integer";
    default:
      return {};
  }
}

bool TableModel::AllocFieldDescs(std::size_t count) {
  // The field count is a 16-bit number in FieldCount and in the file header.
  if (count > kMaxFieldCount) {
    ShowNotice(platform_, "A table can have at most 65535 fields.", MB_ICONERROR);
    return false;
  }
  try {
    FieldDescs.resize(count);
  } catch (const std::bad_alloc&) {
    ShowNotice(platform_, kOutOfMemoryText, MB_ICONERROR);
    return false;
  }
  return true;
}

bool TableModel::ResizeTable(std::size_t fieldCount, std::size_t recordCount) {
  // The header row takes one more: 2147483646 records make 2147483647 rows, the largest int.
  if (recordCount >= static_cast<std::size_t>(INT32_MAX)) {
    ShowNotice(platform_, "A table can have at most 2147483646 records.", MB_ICONERROR);
    return false;
  }
  // This can fail, so it comes before the grid is touched. Shrinking drops descriptors from the
  // end, so a caller deleting columns in the middle shifts them first.
  if (!AllocFieldDescs(fieldCount)) return false;
  grid_.SetColCount(static_cast<int>(fieldCount) + 1);
  grid_.SetRowCount(static_cast<int>(recordCount) + 1);
  NumberHeaders();
  return true;
}

void TableModel::ShowCellInfo(int field, int record) {
  // The numbers wrap at 16 bits: record 65536 shows as 0, and -1 as 65535.
  std::string text = std::to_string(static_cast<std::uint16_t>(field)) + ":" +
                     std::to_string(static_cast<std::uint16_t>(record));
  if (field >= 0 && static_cast<std::size_t>(field) < FieldDescs.size()) {
    const TFieldDesc& d = FieldDescs[field];
    text += " " + TypeName(d.Type) + " " + std::to_string(d.Length) + " byte(s)";
  }
  platform_.SetStatusText(1, text);
}

std::string TableModel::DefaultCellText(int field) const {
  if (field < 0 || static_cast<std::size_t>(field) >= FieldDescs.size()) return {};
  return FieldDescs[field].Type == ftUnsigned ? "0" : "";
}

void TableModel::SetCell(int col, int row, std::string_view text) {
  if (grid_.Cell(col, row) != text) Modified = true;
  grid_.SetCell(col, row, text);
}

}  // namespace recedit
