#include <memory>

#include "about_dialog.h"
#include "column_type_dialog.h"
#include "main_window.h"
#include "table_size_dialog.h"

namespace recedit {

void TForm1::Size1Click() {
  const auto Form2 = std::make_unique<TForm2>(form(), this);
  Form2->exec();
}
void TForm1::Size2Click() {
  const auto Form3 = std::make_unique<TForm3>(form(), this);
  Form3->exec();
}
void TForm1::About2Click() {
  const auto Form5 = std::make_unique<TForm5>(RunningVersionInfo(), this);
  Form5->exec();
}

}  // namespace recedit
