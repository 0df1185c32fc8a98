#include "main_form.h"

namespace recedit {

void MainForm::Open1Click() {
  if (ConfirmSave() == Answer::Cancel) return;
}
void MainForm::Saveas1Click() {}
void MainForm::CellToBytes(int, int, std::uint8_t*) {}
void MainForm::BytesToCell(int, int, const std::uint8_t*) {}

}  // namespace recedit
