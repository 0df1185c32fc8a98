#pragma once

#include <cstdint>

#include "cell_range.h"

namespace recedit {

struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The keys the grid and its commands know; every other key is Other to them.
enum class GridKey : std::uint8_t {
  Other,
  Backspace,
  Tab,
  Return,
  Escape,
  PageUp,
  PageDown,
  End,
  Home,
  Left,
  Up,
  Right,
  Down,
  Insert,
  Delete,
  F2,
};

}  // namespace recedit
