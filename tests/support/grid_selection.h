#pragma once

#include "grid_model.h"

namespace recedit::testing {

// Whole rows top..bottom, header column included, as a click on a row header selects them.
inline void SelectWholeRows(GridModel& grid, int top, int bottom) {
  grid.SetSelection({0, top, grid.ColCount() - 1, bottom});
}
// Whole columns left..right, header row included.
inline void SelectWholeColumns(GridModel& grid, int left, int right) {
  grid.SetSelection({left, 0, right, grid.RowCount() - 1});
}

}  // namespace recedit::testing
