#include "main_form.h"

namespace recedit {

std::string MainForm::SelectionText() const { return {}; }
void MainForm::WriteClipboardText(const std::string&) {}
std::string MainForm::ReadClipboardText() { return {}; }
void MainForm::PasteClipboardText() {}

}  // namespace recedit
