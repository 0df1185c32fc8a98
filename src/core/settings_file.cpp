#include "main_form.h"

namespace recedit {

void MainForm::LoadSettings() {}
void MainForm::SaveSettings() {}

}  // namespace recedit
