#pragma once

#include <string>

#include "platform.h"

namespace recedit {

// Shared error texts.
inline constexpr const char* kOutOfMemoryText = "Can't enought of memory!";

// Shows text in a box titled by its icon: exactly MB_ICONERROR gives "Error", MB_ICONWARNING
// "Warning", MB_ICONINFORMATION "Information", any other style an empty title.
void ShowNotice(Platform& platform, const std::string& text, unsigned icon);

}  // namespace recedit
