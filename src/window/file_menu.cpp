// File menu items beyond Open and Save as.
#include <cstdint>

#include "main_form.h"

namespace recedit {

void MainForm::File1Click() { menus.save = !OpenDialogFileName.empty(); }

void MainForm::Save1Click() {
  if (OpenDialogFileName.empty()) return;
  // The writer skips its dialog while StartupState is 2 and it has a name.
  struct Restore {
    MainForm& form;
    std::uint8_t state;
    ~Restore() { form.StartupState = state; }
  } restore{*this, StartupState};
  StartupState = 2;
  Saveas1Click();
}

}  // namespace recedit
