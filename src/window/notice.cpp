/*
 * Shows a message box whose title is derived from the kind of notice.
 */
#include "notice.h"

namespace recedit {

namespace {

const char* TitleOf(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::Error:
      return "Error";
    case NoticeKind::Warning:
      return "Warning";
    case NoticeKind::Information:
      return "Information";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

}  // namespace

void ShowNotice(Platform& platform, const std::string& text, NoticeKind kind) {
  platform.ShowMessage(text, TitleOf(kind), kind);
}

}  // namespace recedit
