#include "notice.h"

namespace recedit {

void ShowNotice(Platform& platform, const std::string& text, unsigned icon) {
  const char* title = "";
  if (icon == MB_ICONERROR) {
    title = "Error";
  } else if (icon == MB_ICONWARNING) {
    title = "Warning";
  } else if (icon == MB_ICONINFORMATION) {
    title = "Information";
  }
  platform.ShowMessage(text, title, icon);
}

}  // namespace recedit
