/*
 * Turns a table into one comparable string and gives a document its shape, so that a fuzz target
 * can build a table and later check two of them for equality by comparing strings.
 */
#include "table_text.h"

#include "table_shape.h"

namespace recedit::fuzz {

std::string TableText(const Document& document) {
  std::string text =
      std::to_string(document.ColCount()) + "x" + std::to_string(document.RowCount()) + "\n";
  for (const FieldDesc& field : document.Fields()) {
    text += std::to_string(TypeCode(field.type)) + ":" + std::to_string(field.length) + " ";
  }
  text += "\n";
  for (int row = 1; row < document.RowCount(); ++row) {
    for (int col = 1; col < document.ColCount(); ++col) {
      const std::string_view cell = document.Cell(col, row);
      // The length before each cell keeps neighbours apart even when a cell itself holds a tab or
      // LF: the cell "a" gives "1:a".
      text += std::to_string(cell.size()) + ":";
      text += cell;
      text += "\t";
    }
    text += "\n";
  }
  return text;
}

void ShapeTable(Document& document, const std::vector<FieldDesc>& fields, std::size_t records) {
  SetTableSize(document, fields.size(), records);
  Change change(document, "shape");
  change.SetFields(fields);
  change.Commit({});
}

}  // namespace recedit::fuzz
