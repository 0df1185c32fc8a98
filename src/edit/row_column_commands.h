#pragma once

#include "document.h"

namespace recedit {

// What a row or column command did.
enum class CommandOutcome {
  Done,     // changed the table (a step, unless nothing differed)
  Nothing,  // nothing to do
  Refused,  // it would delete every data row or column: the caller beeps
};

// The row and column commands. Cell texts move only in the data columns (rows) of the table;
// header numbers are rewritten, texts outside the table stay where they are. Each is one step.
// Growing beyond the table's limits throws CommandRefused with nothing changed.

// Inserts height rows of default texts before data row top; the rows from top on move down.
CommandOutcome InsertRows(Document& document, int top, int height);
// Deletes height data rows from top on; the rows below move up.
CommandOutcome DeleteRows(Document& document, int top, int height);
// Inserts width string columns of 32 bytes before data column left; the columns from left on
// move right with their descriptors.
CommandOutcome InsertColumns(Document& document, int left, int width);
// Deletes width data columns from left on with their descriptors; the columns after them move
// left.
CommandOutcome DeleteColumns(Document& document, int left, int width);

// A header drag: the row's (column's) texts move from one index to the other, those between
// shift one place; a column's descriptor travels with it. Headers are renumbered.
void MoveRow(Document& document, int from, int to);
void MoveColumn(Document& document, int from, int to);

}  // namespace recedit
