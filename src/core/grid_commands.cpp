#include "main_form.h"

namespace recedit {

void MainForm::StringGrid1KeyDown(std::uint16_t key, ShiftState) {
  if (key == vk::Return && StringGrid1.Row() + 1 < StringGrid1.RowCount()) {
    StringGrid1.SetRow(StringGrid1.Row() + 1);
  }
}
void MainForm::Cut1Click() {}
void MainForm::Copy1Click() {}
void MainForm::Paste1Click() {}
void MainForm::Clear1Click() {}
void MainForm::Insert1Click() {}
void MainForm::Delete1Click() {}
void MainForm::Select1Click() {}
void MainForm::Select2Click() {}
void MainForm::Select3Click() {}
void MainForm::StringGrid1MouseUp(std::optional<GridCell>) {}
void MainForm::StringGrid1MouseMove(std::optional<GridCell>) {}
void MainForm::StringGrid1ColumnMoved(int, int) {}
void MainForm::StringGrid1RowMoved(int, int) {}
void MainForm::Edit1Click() {}
void MainForm::Constructor1Click() {}
void MainForm::Row1Click() {}
void MainForm::CollapseSelection() {}
void MainForm::ClearSelection() {}

}  // namespace recedit
