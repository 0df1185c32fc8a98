#pragma once

#include <optional>
#include <string>

#include "platform.h"

class QWidget;

namespace recedit {

// Load layout's options for a C header (object name "CHeaderOptionsDialog"): the target, the
// byte order, the include folders (-I) and the definitions (-D). nullopt when cancelled.
[[nodiscard]] std::optional<CHeaderOptionTexts> RunCHeaderOptionsDialog(
    QWidget* parent, const std::string& path, const CHeaderOptionTexts& start);

}  // namespace recedit
