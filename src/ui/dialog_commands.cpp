#include <memory>

#include "about_dialog.h"
#include "column_type_dialog.h"
#include "find_dialog.h"
#include "go_to_dialog.h"
#include "grid_view.h"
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
void TForm1::Find1Click() {
  if (!findDialog_) findDialog_ = new FindDialog(form(), false, grid(), this);
  findDialog_->Open();
}
void TForm1::Replace1Click() {
  if (!replaceDialog_) replaceDialog_ = new FindDialog(form(), true, grid(), this);
  replaceDialog_->Open();
}
void TForm1::GoTo1Click() {
  const auto dialog = std::make_unique<GoToDialog>(form(), this);
  dialog->exec();
}
void TForm1::FindAgain(SearchDirection direction) {
  if (!form().RepeatSearch(direction)) Find1Click();
}
void TForm1::About2Click() {
  const auto Form5 = std::make_unique<TForm5>(RunningVersionInfo(), this);
  Form5->exec();
}

}  // namespace recedit
