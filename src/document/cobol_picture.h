#pragma once

#include <string>

namespace recedit {

// The nines of a COBOL picture of digits with scale digits after the point: "9(5)V99", "9(3)P(2)"
// for a negative scale (a value in whole hundreds).
[[nodiscard]] std::string CobolDigits(int digits, int scale);

}  // namespace recedit
