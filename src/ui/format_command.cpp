/*
 * Runs the file format dialog modally on the core's settings, then destroys it.
 */
#include <memory>

#include "format_dialog.h"
#include "main_window.h"

namespace recedit {

void TForm1::Format1Click() {
  const auto Form4 = std::make_unique<TForm4>(core_->settings, this);
  Form4->exec();
}

}  // namespace recedit
