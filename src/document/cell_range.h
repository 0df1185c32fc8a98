#pragma once

namespace recedit {

// A rectangle of grid cells, bounds inclusive, normalised (Left <= Right, Top <= Bottom).
struct GridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const GridRect&) const = default;
};

struct GridCell {
  int col = 0;
  int row = 0;
  bool operator==(const GridCell&) const = default;
};

}  // namespace recedit
