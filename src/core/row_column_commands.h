#pragma once

namespace recedit {

class MainForm;

// The row and column commands of the grid's key map. Cell texts move only in the data columns
// (rows) of the table; header numbers are rewritten, texts outside the table stay where they are,
// and Modified is raised only when a data cell's text changes. Each ends with the current cell's
// information in the status bar.

// Inserts height rows of default texts before data row top; the rows from top on move down.
// Nothing changes when the table cannot grow.
void InsertRows(MainForm& form, int top, int height);
// Deletes height data rows from top on; the rows below move up. Refused with the warning beep
// when it would delete every data row.
void DeleteRows(MainForm& form, int top, int height);
// Inserts width string columns of 32 bytes before data column left; the columns from left on
// move right with their descriptors. Nothing changes when the table cannot grow.
void InsertColumns(MainForm& form, int left, int width);
// Deletes width data columns from left on with their descriptors; the columns after them move
// left. Refused with the warning beep when it would delete every data column.
void DeleteColumns(MainForm& form, int left, int width);

}  // namespace recedit
