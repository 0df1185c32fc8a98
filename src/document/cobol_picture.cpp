/*
 * Spells a digit count and scale as picture text, with P for the positions between the digits and
 * the point.
 */
#include "cobol_picture.h"

namespace recedit {

std::string CobolDigits(int digits, int scale) {
  const auto nines = [](int n) {
    return n <= 0 ? std::string() : n == 1 ? std::string("9") : "9(" + std::to_string(n) + ")";
  };
  if (scale <= 0) {
    return nines(digits) + (scale < 0 ? "P(" + std::to_string(-scale) + ")" : "");
  }
  // Digits 2 at scale 4 give "VP(2)9(2)".
  if (scale >= digits) {
    return "V" + (scale > digits ? "P(" + std::to_string(scale - digits) + ")" : "") +
           nines(digits);
  }
  return nines(digits - scale) + "V" + nines(scale);
}

}  // namespace recedit
