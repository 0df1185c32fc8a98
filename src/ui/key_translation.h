#pragma once

#include "grid_types.h"

class QKeyEvent;

namespace recedit {

// A key press as the grid model takes it.
struct TranslatedKey {
  GridKey key = GridKey::Other;
  ShiftState shift;
  char ch = 0;           // the character the key types as a Latin-1 byte; 0 when it types none
  bool refused = false;  // it types a character outside Latin-1: beep, and it goes nowhere
};

// A modifier key counts itself as held, as it is right after the press.
[[nodiscard]] TranslatedKey TranslateKey(const QKeyEvent& event);

}  // namespace recedit
