#pragma once

#include <string>
#include <vector>

#include "cell_store.h"
#include "field_desc.h"

namespace recedit {

// What a document holds, as its changes and their undo records write it: the cells, the
// descriptors, the bytes around the records and the table's shape.
struct DocumentContent {
  CellStore cells;
  std::vector<FieldDesc> fields;
  std::string leading;
  std::string trailing;
  int colCount = 6;
  int rowCount = 6;
  // Header cells 1..numberedCols of row 0 and 1..numberedRows of column 0 hold their numbers.
  int numberedCols = 0;
  int numberedRows = 0;
  // Rows up to here got their numbers; rows the document does not hold show them (CellStore).
  int numberedHigh = 0;
};

}  // namespace recedit
