/*
 * Opens the main window's dialogs from its menu commands. The modal ones are created for a single
 * exec and destroyed afterwards, so each starts from the current state of the core. The find and
 * replace dialogs are instead made at first use and kept in the window's members for later calls,
 * both working on the core's one search object.
 */
#include <memory>

#include "about_dialog.h"
#include "column_type_dialog.h"
#include "display_format_dialog.h"
#include "error_box.h"
#include "find_dialog.h"
#include "format_dialog.h"
#include "go_to_dialog.h"
#include "grid_view.h"
#include "main_window.h"
#include "table_size_dialog.h"

namespace recedit {

void TForm1::Format1Click() {
  const auto Form4 = std::make_unique<TForm4>(core_->Settings(), this);
  Form4->exec();
}
void TForm1::Size1Click() {
  const auto Form2 = std::make_unique<TForm2>(core_->NewTableSizeDialog(), this);
  Form2->exec();
}
void TForm1::Size2Click() {
  const auto Form3 = std::make_unique<TForm3>(core_->NewColumnTypeDialog(), this);
  Form3->exec();
}
void TForm1::ShowDisplayFormatDialog() {
  DisplayFormatDialogLogic logic = core_->NewDisplayFormatDialog();
  // Must precede the dialog, whose constructor reads the logic's fields without filling them. A
  // non-empty text is the reason why the column cannot be formatted, and no dialog opens.
  if (const std::string why = logic.ShowCurrentColumn(); !why.empty()) {
    ShowErrorBox(this, Exception(why));
    return;
  }
  const auto dialog = std::make_unique<DisplayFormatDialog>(std::move(logic), this);
  dialog->exec();
}
void TForm1::Find1Click() {
  // The false passed here, against true in Replace1Click, is what sets the two dialogs apart.
  if (!findDialog_)
    findDialog_ =
        new FindDialog(FindDialogLogic(core_->Grid(), core_->Search()), false, grid(), this);
  findDialog_->Open();
}
void TForm1::Replace1Click() {
  if (!replaceDialog_)
    replaceDialog_ =
        new FindDialog(FindDialogLogic(core_->Grid(), core_->Search()), true, grid(), this);
  replaceDialog_->Open();
}
void TForm1::GoTo1Click() {
  const auto dialog = std::make_unique<GoToDialog>(core_->Grid(), core_->Search(), this);
  dialog->exec();
}
void TForm1::FindAgain(SearchDirection direction) {
  // When RepeatSearch reports false, the find dialog opens instead.
  if (!core_->Search().RepeatSearch(direction)) Find1Click();
}
void TForm1::About2Click() {
  // The version object is static, so it outlives the dialog that keeps a reference to it.
  const auto Form5 = std::make_unique<TForm5>(RunningVersionInfo(), this);
  Form5->exec();
}

}  // namespace recedit
