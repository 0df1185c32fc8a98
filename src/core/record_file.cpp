// The two conversions between a cell's text and a field's bytes; the reader is record_reader.cpp,
// the writer record_writer.cpp.
#include "main_form.h"
#include "record_layout.h"

namespace recedit {

void MainForm::CellToBytes(int col, int row, std::uint8_t* dest) {
  const TFieldDesc& desc = table.FieldDescs.at(static_cast<std::size_t>(col - 1));
  EncodeField(StringGrid1.Cell(col, row), desc.Type, desc.Length, dest);
}

void MainForm::BytesToCell(int col, int row, const std::uint8_t* source) {
  const TFieldDesc& desc = table.FieldDescs.at(static_cast<std::size_t>(col - 1));
  char scratch[kDecodeScratch];
  table.SetCell(col, row, DecodeField(source, desc.Type, desc.Length, scratch));
}

}  // namespace recedit
