#include "main_form.h"

namespace recedit {

void MainForm::StringGrid1KeyPress(char& key) {
  if (key != 0) table.Modified = true;
}

void MainForm::StringGrid1SetEditText(int, int, const std::string&) {}

}  // namespace recedit
