#pragma once

#include <string>

#include "exception.h"
#include "platform.h"

namespace recedit {

// Shows text in a box titled by its icon: exactly MB_ICONERROR gives "Error", MB_ICONWARNING
// "Warning", MB_ICONINFORMATION "Information", any other style an empty title.
void ShowNotice(Platform& platform, const std::string& text, unsigned icon);

}  // namespace recedit
