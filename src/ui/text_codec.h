#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace recedit {

// Cell texts are bytes: byte b is the character with code point b.
[[nodiscard]] QString CellTextToQString(std::string_view bytes);

// The bytes of a text for a cell or the clipboard: every character outside Latin-1 (a surrogate
// pair counts as one character) becomes '?'. lossy, when given, tells whether that happened.
[[nodiscard]] std::string QStringToCellText(const QString& text, bool* lossy = nullptr);

// A message, title or status text of the program. These carry file names, which the file system
// holds as UTF-8, so a text that is valid UTF-8 is shown as such; any other is Latin-1.
[[nodiscard]] QString MessageToQString(std::string_view bytes);

}  // namespace recedit
