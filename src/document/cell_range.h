#pragma once

namespace recedit {

// A rectangle of grid cells, bounds inclusive, normalised (Left <= Right, Top <= Bottom).
struct GridRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const GridRect&) const = default;
};

struct GridCell {
  int col = 0;
  int row = 0;
  bool operator==(const GridCell&) const = default;
};

}  // namespace recedit
