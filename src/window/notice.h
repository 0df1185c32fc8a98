#pragma once

#include <string>

#include "platform.h"

namespace recedit {

// Shows text in a box titled by its kind: "Error", "Warning" or "Information".
void ShowNotice(Platform& platform, const std::string& text, NoticeKind kind);

}  // namespace recedit
