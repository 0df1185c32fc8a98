/*
 * Drives an editor window's table commands as a user would, by keys, menu items, header clicks and
 * moves, and checks what they leave behind. Tests that need known contents lay out a table, mark
 * it saved, select part of it and run one or more commands. They then read back texts, field
 * descriptors, selection, status line, messages, beeps or the modified flag. Row 0 and column 0 of
 * the grid hold headers, so the grid counts are one more than the records and fields, and field
 * index i belongs to column i + 1. The row and column commands are also held against simple
 * cell-by-cell loops run on a second window.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "form_fixture.h"
#include "table_snapshot.h"

namespace recedit::testing {
namespace {

constexpr ShiftState kNone{};
constexpr ShiftState kShift{.shift = true};
constexpr ShiftState kCtrl{.ctrl = true};
constexpr ShiftState kAlt{.alt = true};
// Designated initialisers have to name the members in their declaration order, so shift comes
// before ctrl and ctrl before alt.
constexpr ShiftState kCtrlShift{.shift = true, .ctrl = true};
constexpr ShiftState kCtrlAlt{.ctrl = true, .alt = true};

// A cell's text names the place it was filled at, so after a move "3,2" still tells that it came
// from column 3, row 2.
std::string Text(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }

class GridCommandsTest : public FormTest {
 protected:
  // fields x records, every data cell holding "c,r", column 2 unsigned and holding numbers.
  void Build(int fields, int records) {
    // ASSERT_TRUE returns from the enclosing function on failure, which is why this helper must
    // return void.
    ASSERT_TRUE(Resize(form->document, fields, records));
    // Field index 1 is grid column 2, the column that the fill below gives numbers, r * 10 in row
    // r.
    SetFieldDesc(form->document, 1, {4, FieldType::Unsigned});
    FillCells(form->document, fields, records,
              [](int c, int r) { return c == 2 ? std::to_string(r * 10) : Text(c, r); });
    // Filling the table counts as editing it, so the save point is set last; a later Modified()
    // then speaks only of the command under test.
    MarkSaved(form->document);
  }
  GridModel& grid() { return form->grid; }
  void SelectRows(int top, int bottom) { SelectWholeRows(grid(), top, bottom); }
  void SelectColumns(int left, int right) { SelectWholeColumns(grid(), left, right); }
  // The texts of data column c from row 1 on.
  std::vector<std::string> Column(int c) {
    std::vector<std::string> texts;
    // Row 0 is the header and RowCount() includes it, so a table of 4 records has a RowCount() of
    // 5 and yields 4 texts.
    for (int r = 1; r < grid().RowCount(); ++r) texts.push_back(grid().CellText(c, r));
    return texts;
  }
};

// --- The key map -------------------------------------------------------------------------------

enum class Sel { Cell, Block, Rows, Columns };
// What a case is seen to have done. The test works it out from the state of the table and the
// clipboard afterwards, not from calls it intercepts.
enum class Cmd {
  Nothing,
  Cut,
  Copy,
  Paste,
  Clear,
  DeleteRows,
  DeleteColumns,
  InsertRows,
  InsertColumns
};

// One row of the dispatch table: the selection and editor state to set up, the key or menu item to
// fire, and the single outcome expected. When menu is set, key and shift are not sent, but they
// still take part in the selection checks at the end of the loop.
struct KeyCase {
  const char* name;
  GridKey key;
  ShiftState shift;
  Sel sel;
  bool editing;
  Cmd expected;
  void (*menu)(EditorWindow&) = nullptr;  // a menu item's command instead of the key
};

// The commands the Edit, Row and Column menu items run.
void CutItem(EditorWindow& w) { w.clipboard.Cut(); }
void CopyItem(EditorWindow& w) { w.clipboard.Copy(); }
void PasteItem(EditorWindow& w) { w.clipboard.PasteIfEnabled(); }
void ClearItem(EditorWindow& w) { w.clipboard.Clear(); }
// Insert and delete have one command each for rows and columns; the kind of selection decides
// which of the two happens.
void InsertSelectedItem(EditorWindow& w) { w.rowsColumns.InsertSelected(); }
void DeleteSelectedItem(EditorWindow& w) { w.rowsColumns.DeleteSelected(); }

TEST_F(GridCommandsTest, KeyMapAndMenuItemsDispatchByKeyModifiersSelectionAndEditing) {
  // The same key appears with different selections, modifiers and editor states, because the
  // outcome depends on all of them: plain Delete removes selected rows, does nothing to a block,
  // and with an open editor is not a table command at all.
  const std::vector<KeyCase> cases = {
      {"Delete while editing", GridKey::Delete, kNone, Sel::Rows, true, Cmd::Nothing},
      {"Shift+Delete while editing", GridKey::Delete, kShift, Sel::Block, true, Cmd::Nothing},
      {"Ctrl+Delete while editing", GridKey::Delete, kCtrl, Sel::Block, true, Cmd::Nothing},
      {"Insert while editing", GridKey::Insert, kNone, Sel::Columns, true, Cmd::Nothing},
      {"Ctrl+Insert while editing", GridKey::Insert, kCtrl, Sel::Block, true, Cmd::Nothing},
      {"Shift+Insert while editing", GridKey::Insert, kShift, Sel::Cell, true, Cmd::Nothing},
      {"Shift+Delete cuts a block", GridKey::Delete, kShift, Sel::Block, false, Cmd::Cut},
      {"Shift+Delete cuts rows", GridKey::Delete, kShift, Sel::Rows, false, Cmd::Cut},
      {"Delete on rows", GridKey::Delete, kNone, Sel::Rows, false, Cmd::DeleteRows},
      {"Delete on columns", GridKey::Delete, kNone, Sel::Columns, false, Cmd::DeleteColumns},
      {"Delete on a block", GridKey::Delete, kNone, Sel::Block, false, Cmd::Nothing},
      {"Delete on a cell", GridKey::Delete, kNone, Sel::Cell, false, Cmd::Nothing},
      {"Ctrl+Delete clears", GridKey::Delete, kCtrl, Sel::Block, false, Cmd::Clear},
      {"Alt+Delete", GridKey::Delete, kAlt, Sel::Rows, false, Cmd::Nothing},
      {"Ctrl+Shift+Delete", GridKey::Delete, kCtrlShift, Sel::Block, false, Cmd::Nothing},
      {"Ctrl+Insert copies", GridKey::Insert, kCtrl, Sel::Block, false, Cmd::Copy},
      {"Shift+Insert pastes", GridKey::Insert, kShift, Sel::Cell, false, Cmd::Paste},
      {"Insert on rows", GridKey::Insert, kNone, Sel::Rows, false, Cmd::InsertRows},
      {"Insert on columns", GridKey::Insert, kNone, Sel::Columns, false, Cmd::InsertColumns},
      {"Insert on a block", GridKey::Insert, kNone, Sel::Block, false, Cmd::Nothing},
      {"Ctrl+Alt+Insert", GridKey::Insert, kCtrlAlt, Sel::Block, false, Cmd::Nothing},
      {"Ctrl+Shift+Insert", GridKey::Insert, kCtrlShift, Sel::Block, false, Cmd::Nothing},
      {"A letter", GridKey::Other, kNone, Sel::Block, false, Cmd::Nothing},
      {"Shift+Left", GridKey::Left, kShift, Sel::Block, false, Cmd::Nothing},
      {"Cut", GridKey::Other, kNone, Sel::Block, false, Cmd::Cut, CutItem},
      {"Copy", GridKey::Other, kNone, Sel::Block, false, Cmd::Copy, CopyItem},
      {"Paste", GridKey::Other, kNone, Sel::Block, false, Cmd::Paste, PasteItem},
      {"Clear", GridKey::Other, kNone, Sel::Block, false, Cmd::Clear, ClearItem},
      {"Insert rows", GridKey::Other, kNone, Sel::Rows, false, Cmd::InsertRows, InsertSelectedItem},
      {"Insert columns", GridKey::Other, kNone, Sel::Columns, false, Cmd::InsertColumns,
       InsertSelectedItem},
      {"Delete rows", GridKey::Other, kNone, Sel::Rows, false, Cmd::DeleteRows, DeleteSelectedItem},
      {"Delete columns", GridKey::Other, kNone, Sel::Columns, false, Cmd::DeleteColumns,
       DeleteSelectedItem},
      {"Insert on a block", GridKey::Other, kNone, Sel::Block, false, Cmd::Nothing,
       InsertSelectedItem},
      {"Cut while editing", GridKey::Other, kNone, Sel::Block, true, Cmd::Nothing, CutItem},
      {"Copy while editing", GridKey::Other, kNone, Sel::Block, true, Cmd::Nothing, CopyItem},
      {"Paste while editing", GridKey::Other, kNone, Sel::Block, true, Cmd::Nothing, PasteItem},
      {"Clear while editing", GridKey::Other, kNone, Sel::Block, true, Cmd::Nothing, ClearItem},
      {"Insert while editing", GridKey::Other, kNone, Sel::Rows, true, Cmd::Nothing,
       InsertSelectedItem},
      {"Delete while editing", GridKey::Other, kNone, Sel::Columns, true, Cmd::Nothing,
       DeleteSelectedItem},
  };
  // Each case starts from a new form, a reset platform and a refilled table, so the outcome of one
  // cannot leak into the next.
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.name);
    Start({});
    platform = FakePlatform();
    Build(5, 5);
    // "P" is a marker that no cell holds: a changed clipboard shows a cut or copy, and a "P" in
    // the table shows a paste.
    platform.clipboard = "P";
    // Every one of these selections contains cell (3,3), so that cell being empty afterwards is
    // enough to recognise a cut or a clear.
    switch (k.sel) {
      case Sel::Cell:
        grid().SetSelection({3, 3, 3, 3});
        break;
      case Sel::Block:
        grid().SetSelection({2, 2, 3, 3});
        break;
      case Sel::Rows:
        SelectRows(2, 3);
        break;
      case Sel::Columns:
        SelectColumns(2, 3);
        break;
    }
    if (k.editing) grid().ShowEditor();
    // Taken after the editor is opened, so that only changes made by the key or menu item itself
    // count as differences.
    const GridRect before = grid().Selection();
    const GridCell current{grid().Col(), grid().Row()};
    const std::string currentText = grid().CellText(current.col, current.row);

    if (k.menu) {
      k.menu(*form);
    } else {
      form->keys.KeyDown(k.key, k.shift);
    }

    // The order of these tests matters. Inserting or deleting shifts the cells, so the table size,
    // 6 by 6 with headers, is looked at before any single cell. A cut empties cells just as a
    // clear does, so the clipboard has to be checked before an empty cell may count as a clear.
    Cmd seen = Cmd::Nothing;
    if (grid().RowCount() != 6) {
      // Two rows are selected, so a deletion leaves 4 and an insertion gives 8; comparing with 6
      // is enough to tell them apart.
      seen = grid().RowCount() < 6 ? Cmd::DeleteRows : Cmd::InsertRows;
    } else if (grid().ColCount() != 6) {
      seen = grid().ColCount() < 6 ? Cmd::DeleteColumns : Cmd::InsertColumns;
    } else if (platform.clipboard != "P") {
      // Both commands replace the "P" on the clipboard; only a cut also empties the source cells.
      seen = grid().Cell(3, 3).empty() ? Cmd::Cut : Cmd::Copy;
    } else if (grid().Cell(current.col, current.row) == "P") {
      seen = Cmd::Paste;
    } else if (grid().Cell(3, 3).empty()) {
      seen = Cmd::Clear;
    }
    EXPECT_EQ(seen, k.expected);
    if (seen == Cmd::Cut || seen == Cmd::Copy) {
      // Cells are joined by tabs and rows by CR LF, with none after the last row. A selection of
      // whole rows includes the header column, so its lines begin with the row number: grid row 2
      // is record 1.
      EXPECT_EQ(platform.clipboard, k.sel == Sel::Block
                                        ? "20\t3,2\r\n30\t3,3"
                                        : "1\t1,2\t20\t3,2\t4,2\t5,2\r\n2\t1,3\t30\t3,3\t4,3\t5,3");
    }
    // A key that is no command must not touch the document either, so the current cell's text and
    // the modified flag are checked too.
    if (seen == Cmd::Nothing) {
      EXPECT_EQ(grid().Cell(current.col, current.row), currentText);
      EXPECT_FALSE(form->document.Modified());
    }
    EXPECT_EQ(grid().EditorOpen(), k.editing);

    // Without modifiers the selection collapses to the current cell, unless the key was left
    // to the in-place editor.
    const bool modifiers = k.shift.shift || k.shift.ctrl || k.shift.alt;
    // Menu cases carry no modifiers, yet cut, copy, paste and clear have to be exempt from the
    // collapse, like their key forms with Ctrl or Shift. The insert and delete items are not
    // exempt and collapse the selection as the plain keys do.
    const bool menuWithModifiers = k.menu && (k.expected == Cmd::Cut || k.expected == Cmd::Copy ||
                                              k.expected == Cmd::Paste || k.expected == Cmd::Clear);
    // With the editor open, menu items and the Delete and Insert keys must leave the grid's
    // selection alone.
    const bool leftToEditor =
        k.editing && (k.menu || k.key == GridKey::Delete || k.key == GridKey::Insert);
    if (!modifiers && !menuWithModifiers && !leftToEditor) {
      EXPECT_EQ(grid().Selection(),
                (GridRect{grid().Col(), grid().Row(), grid().Col(), grid().Row()}));
    } else if (seen == Cmd::Nothing) {
      EXPECT_EQ(grid().Selection(), before);
    }
  }
}

TEST_F(GridCommandsTest, EnterMovesDownWithAnyModifiersButNotFromTheLastRow) {
  for (ShiftState s : {kNone, kShift, kCtrl, kAlt}) {
    // Set again for each modifier, as the previous round left the current row at 3.
    grid().SetRow(2);
    form->keys.KeyDown(GridKey::Return, s);
    EXPECT_EQ(grid().Row(), 3);
  }
  // Row 5 is the last row of the table the form starts with; this test does not build its own.
  grid().SetRow(5);
  form->keys.KeyDown(GridKey::Return, kNone);
  EXPECT_EQ(grid().Row(), 5);
}

TEST_F(GridCommandsTest, ACollapsedSelectionIsTheCurrentCell) {
  // A rectangle is left, top, right, bottom. Setting one puts the current cell at its bottom right
  // corner, here (4,3), and the anchor has to join it there when the selection collapses.
  grid().SetSelection({1, 1, 4, 3});
  form->selection.Collapse();
  EXPECT_EQ(grid().Selection(), (GridRect{4, 3, 4, 3}));
  EXPECT_EQ(grid().Anchor(), (GridCell{4, 3}));
}

// --- Rows and columns ---------------------------------------------------------------------------

TEST_F(GridCommandsTest, DeletingRowsMovesTheRowsBelowUpAndKeepsTextsOutside) {
  Build(3, 9);
  // Rows 5 to 9 move up to 3 to 7, and RowCount() falls from 10 to 8.
  SelectRows(3, 4);
  form->rowsColumns.DeleteSelected();
  EXPECT_EQ(grid().RowCount(), 8);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"1,1", "1,2", "1,5", "1,6", "1,7", "1,8", "1,9"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"10", "20", "50", "60", "70", "80", "90"}));
  // Header numbers do not travel with the rows: the last remaining row, grid row 7, reads "6"
  // although its texts came from row 9.
  EXPECT_EQ(grid().Cell(0, 7), "6");
  EXPECT_TRUE(form->document.Modified());
  // The status line counts columns and rows from 0 without the headers, hence the - 1 on both.
  EXPECT_EQ(platform.status[1], std::to_string(grid().Col() - 1) + ":" +
                                    std::to_string(grid().Row() - 1) + " ASCIIZ string 32 byte(s)");
  // The two rows that left the table kept their texts.
  ASSERT_TRUE(Resize(form->document, 3, 9));
  EXPECT_EQ(grid().Cell(1, 8), "1,8");
  EXPECT_EQ(grid().Cell(2, 9), "90");
}

TEST_F(GridCommandsTest, InsertingRowsGivesDefaultTextsByColumnType) {
  Build(3, 4);
  // As many rows are added as are selected, in front of the first of them: two at row 2, so the
  // old row 2 ends up as row 4.
  SelectRows(2, 3);
  form->rowsColumns.InsertSelected();
  EXPECT_EQ(grid().RowCount(), 7);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"1,1", "", "", "1,2", "1,3", "1,4"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"10", "0", "0", "20", "30", "40"}));
  for (int r = 1; r < 7; ++r) EXPECT_EQ(grid().Cell(0, r), std::to_string(r - 1));
  EXPECT_TRUE(form->document.Modified());
}

TEST_F(GridCommandsTest, DeletingColumnsKeepsTheFollowingColumnsWithTheirDescriptors) {
  Build(5, 3);
  // Columns 4 and 5 get sizes of their own, so a descriptor that stays behind or lands one column
  // off shows in the comparison below.
  SetFieldDesc(form->document, 3, {8, FieldType::Unsigned});
  SetFieldDesc(form->document, 4, {7, FieldType::Asciiz});
  SelectColumns(1, 2);
  form->rowsColumns.DeleteSelected();
  EXPECT_EQ(grid().ColCount(), 4);
  EXPECT_EQ(form->document.Fields(),
            (std::vector<FieldDesc>{
                {32, FieldType::Asciiz}, {8, FieldType::Unsigned}, {7, FieldType::Asciiz}}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"3,1", "3,2", "3,3"}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"5,1", "5,2", "5,3"}));
  EXPECT_EQ(grid().Cell(3, 0), "2");
  EXPECT_TRUE(form->document.Modified());
}

TEST_F(GridCommandsTest, InsertingColumnsInFrontOfAnUnsignedColumnAddsEmptyStringColumns) {
  Build(3, 3);
  // The new column takes the place of the unsigned one but must not take over its type: it is a 32
  // byte string column with empty texts, and the unsigned descriptor moves to column 3 with its
  // numbers.
  SelectColumns(2, 2);
  form->rowsColumns.InsertSelected();
  EXPECT_EQ(grid().ColCount(), 5);
  EXPECT_EQ(form->document.Fields(), (std::vector<FieldDesc>{{32, FieldType::Asciiz},
                                                             {32, FieldType::Asciiz},
                                                             {4, FieldType::Unsigned},
                                                             {32, FieldType::Asciiz}}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"10", "20", "30"}));
  EXPECT_EQ(Column(4), (std::vector<std::string>{"3,1", "3,2", "3,3"}));
  EXPECT_EQ(grid().Cell(4, 0), "3");
}

TEST_F(GridCommandsTest, RowsOfDefaultTextsComeAndGoAsStepsThatUndoToTheSavePoint) {
  // The rows that inserting adds at the end hold the default text too.
  ASSERT_TRUE(Resize(form->document, 3, 6));
  SetFieldDesc(form->document, 1, {2, FieldType::Unsigned});
  // Goes on to row 8 although the table has 6 records, because inserting two rows brings rows 7
  // and 8 into it.
  for (int r = 1; r <= 8; ++r) SetCellText(form->document, 2, r, "0");
  MarkSaved(form->document);
  SelectRows(2, 3);
  form->rowsColumns.InsertSelected();
  // The table now has 8 records; removing 4 leaves 4, so RowCount() is 5. Each command must be a
  // single undo step even if the texts it moves equal those they replace, so two undos lead back
  // to 6 records and the save point.
  SelectRows(1, 4);
  form->rowsColumns.DeleteSelected();
  EXPECT_EQ(grid().RowCount(), 5);
  EXPECT_TRUE(form->document.Modified());
  form->history.Undo();
  form->history.Undo();
  EXPECT_EQ(grid().RowCount(), 7);
  EXPECT_FALSE(form->document.Modified());
}

TEST_F(GridCommandsTest, DeletingEveryDataRowOrColumnIsRefusedWithTheBeep) {
  Build(3, 4);
  const TableSnapshot before = Snapshot(*form);
  // All 4 records and then all 3 fields are selected. A table keeps at least one of each, so both
  // commands are refused, with one beep apiece and no change.
  SelectRows(1, 4);
  form->rowsColumns.DeleteSelected();
  SelectColumns(1, 3);
  form->rowsColumns.DeleteSelected();
  ExpectSameTable(before, Snapshot(*form));
  EXPECT_EQ(platform.beeps, 2);
}

TEST_F(GridCommandsTest, InsertingBeyond65535FieldsChangesNothing) {
  Build(65000, 2);
  const TableSnapshot before = Snapshot(*form, 8, 4);
  // 65000 fields and 600 more make 65600, above the limit of 65535. Unlike the refused deletion,
  // this is reported with a message.
  SelectColumns(1, 600);
  form->rowsColumns.InsertSelected();
  ExpectSameTable(before, Snapshot(*form, 8, 4));
  EXPECT_EQ(grid().ColCount(), 65001);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].title, "Error");
}

// The per-cell loops that define the row and column commands, run cell by cell through SetCell,
// to hold the whole-row moves against.
struct Reference {
  // A resize as a step of the history, as the commands' own.
  static bool ResizeStep(Document& d, std::size_t fields, std::size_t records) {
    // SetTableSize reports a refusal by throwing; the loops need it as a result, so that the
    // inserting ones can stop before they write a single cell.
    try {
      SetTableSize(d, fields, records);
      return true;
    } catch (const CommandRefused&) {
      return false;
    }
  }
  static void DeleteRows(EditorWindow& f, int top, int h) {
    GridModel& g = f.grid;
    // Runs from the top down, so each row is read before it is overwritten, and shrinks the table
    // only afterwards. With 9 records, top 3 and h 2, rows 3 to 7 take the texts of rows 5 to 9,
    // then 7 records remain; rows 8 and 9 keep their texts outside the table.
    for (int r = top; r <= g.RowCount() - 1 - h; ++r) {
      for (int c = 1; c < g.ColCount(); ++c) SetCellText(f.document, c, r, g.CellText(c, r + h));
    }
    (void)ResizeStep(f.document, g.ColCount() - 1, g.RowCount() - h - 1);
  }
  static void InsertRows(EditorWindow& f, int top, int h) {
    GridModel& g = f.grid;
    // The table has to grow first, as the last rows move into the new space; the row counts used
    // below are those after the growth.
    if (!ResizeStep(f.document, g.ColCount() - 1, g.RowCount() + h - 1)) return;
    // Runs from the bottom up, or a row would be overwritten before it was copied. With 9 records,
    // top 3 and h 2, row 11 takes row 9 and so on up to row 5, which takes row 3; rows 3 and 4 are
    // then free for the default texts.
    for (int r = g.RowCount() - 1; r >= top + h; --r) {
      for (int c = 1; c < g.ColCount(); ++c) SetCellText(f.document, c, r, g.CellText(c, r - h));
    }
    for (int r = top; r < top + h; ++r) {
      for (int c = 1; c < g.ColCount(); ++c)
        SetCellText(f.document, c, r, DefaultText(f.document, c - 1));
    }
  }
  static void DeleteColumns(EditorWindow& f, int left, int w) {
    GridModel& g = f.grid;
    for (int c = left; c <= g.ColCount() - 1 - w; ++c) {
      // The descriptor moves along with the texts of its column. With 4 fields, left 2 and w 2,
      // column 2 becomes the former column 4 and the table shrinks to 2 fields.
      SetFieldDesc(f.document, c - 1, f.document.Fields()[c - 1 + w]);
      for (int r = 1; r < g.RowCount(); ++r) SetCellText(f.document, c, r, g.CellText(c + w, r));
    }
    (void)ResizeStep(f.document, g.ColCount() - w - 1, g.RowCount() - 1);
  }
  static void InsertColumns(EditorWindow& f, int left, int w) {
    GridModel& g = f.grid;
    if (!ResizeStep(f.document, g.ColCount() + w - 1, g.RowCount() - 1)) return;
    for (int c = g.ColCount() - 1; c >= left + w; --c) {
      std::vector<FieldDesc> fields = f.document.Fields();
      // Swapping, rather than copying, carries the descriptors of the columns added at the end
      // forward into the gap. With 4 fields, left 2 and w 3, indices 6 and 3, 5 and 2, then 4 and
      // 1 change places, so indices 1 to 3 end up with the descriptors the growth had put at 4 to
      // 6.
      std::swap(fields[c - 1], fields[c - 1 - w]);
      SetFieldDescs(f.document, fields);
      for (int r = 1; r < g.RowCount(); ++r) SetCellText(f.document, c, r, g.CellText(c - w, r));
    }
    // The gap is filled last, because DefaultText depends on the descriptor, and the swaps above
    // have only now put the right one at c - 1.
    for (int c = left; c < left + w; ++c) {
      for (int r = 1; r < g.RowCount(); ++r)
        SetCellText(f.document, c, r, DefaultText(f.document, c - 1));
    }
  }
};

TEST_F(GridCommandsTest, RowAndColumnCommandsMatchTheCellByCellLoopsInsideAndOutsideTheTable) {
  // Texts has contents inside the table only, TextsBeyondTheTable also has leftovers outside it
  // that a growing table could bring back, and Defaults has cells that a move replaces with equal
  // ones.
  enum class Setup { Texts, TextsBeyondTheTable, Defaults };
  enum class Op { DeleteRows, InsertRows, DeleteColumns, InsertColumns };
  struct Case {
    Op op;
    int first;
    int count;
  };
  // The table is 4 fields by 9 records. The cases touch the first and last row and column, and
  // delete up to all but one. The largest results are 9 + 7 = 16 records and 4 + 3 = 7 fields.
  const std::vector<Case> cases = {
      {Op::DeleteRows, 1, 1},    {Op::DeleteRows, 3, 2},    {Op::DeleteRows, 9, 1},
      {Op::DeleteRows, 2, 8},    {Op::DeleteRows, 6, 4},    {Op::DeleteRows, 1, 8},
      {Op::InsertRows, 1, 1},    {Op::InsertRows, 3, 2},    {Op::InsertRows, 6, 4},
      {Op::InsertRows, 2, 7},    {Op::DeleteColumns, 1, 1}, {Op::DeleteColumns, 2, 2},
      {Op::DeleteColumns, 4, 1}, {Op::DeleteColumns, 1, 3}, {Op::InsertColumns, 1, 1},
      {Op::InsertColumns, 2, 3}, {Op::InsertColumns, 3, 2},
  };
  // Two forms prepared alike: one runs the command, the other the loops.
  FakePlatform otherPlatform;
  auto prepare = [](EditorWindow& f, Setup setup) {
    ASSERT_TRUE(Resize(f.document, 6, 12));
    SetFieldDesc(f.document, 1, {1, FieldType::Unsigned});
    for (int r = 1; r <= 12; ++r) {
      for (int c = 1; c <= 6; ++c) {
        const bool number = c == 2;
        // The unsigned field is one byte wide, and r % 7 keeps its values from 0 to 6. The other
        // columns get distinct texts, such as "305" for column 3, row 5.
        std::string text = number ? std::to_string(r % 7) : std::to_string(c * 100 + r);
        if (setup == Setup::Defaults) text = number ? "0" : "";
        SetCellText(f.document, c, r, text);
      }
    }
    // Setup::TextsBeyondTheTable leaves texts in columns 5, 6 and rows 10 to 12 outside.
    ASSERT_TRUE(Resize(f.document, setup == Setup::TextsBeyondTheTable ? 4 : 6, 9));
    // Shrinking keeps the texts that fall outside, so for the other setups they are blanked by
    // hand: columns 5 and 6 while they are still fields, then rows 10 to 12 of the remaining
    // columns, before the last shrink to 4 by 9.
    if (setup != Setup::TextsBeyondTheTable) {
      for (int r = 1; r <= 12; ++r) {
        for (int c = 5; c <= 6; ++c) SetCellText(f.document, c, r, {});
      }
      for (int r = 10; r <= 12; ++r) {
        for (int c = 1; c <= 4; ++c) SetCellText(f.document, c, r, {});
      }
      ASSERT_TRUE(Resize(f.document, 4, 9));
    }
    MarkSaved(f.document);
  };
  for (Setup setup : {Setup::Texts, Setup::TextsBeyondTheTable, Setup::Defaults}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "setup " << static_cast<int>(setup) << " op " << static_cast<int>(k.op)
                   << " first " << k.first << " count " << k.count);
      Start({});
      // The second window has its own platform, so its output does not mix with that of the form
      // under test.
      EditorWindow other(otherPlatform, Path("recedit"), {});
      other.Start();
      prepare(*form, setup);
      prepare(other, setup);
      switch (k.op) {
        case Op::DeleteRows:
          // Selections include their last row or column, so first 3 and count 2 select 3 to 4.
          SelectRows(k.first, k.first + k.count - 1);
          form->rowsColumns.DeleteSelected();
          Reference::DeleteRows(other, k.first, k.count);
          break;
        case Op::InsertRows:
          SelectRows(k.first, k.first + k.count - 1);
          form->rowsColumns.InsertSelected();
          Reference::InsertRows(other, k.first, k.count);
          break;
        case Op::DeleteColumns:
          SelectColumns(k.first, k.first + k.count - 1);
          form->rowsColumns.DeleteSelected();
          Reference::DeleteColumns(other, k.first, k.count);
          break;
        case Op::InsertColumns:
          SelectColumns(k.first, k.first + k.count - 1);
          form->rowsColumns.InsertSelected();
          Reference::InsertColumns(other, k.first, k.count);
          break;
      }
      // The loops' result is the expected side; the command has to match it in the table and in
      // what it leaves outside.
      ExpectSameTable(Snapshot(other, 12, 18), Snapshot(*form, 12, 18));
    }
  }
}

// --- Clearing -----------------------------------------------------------------------------------

TEST_F(GridCommandsTest, ClearEmptiesEveryCellOfTheRectangleHeadersIncluded) {
  Build(3, 4);
  // A whole-row selection starts at column 0, so the row's header number is cleared with the data.
  SelectRows(2, 2);
  form->clipboard.Clear();
  for (int c = 0; c <= 3; ++c) EXPECT_EQ(grid().Cell(c, 2), "") << c;  // unsigned too, not "0"
  EXPECT_EQ(grid().Cell(1, 3), "1,3");
  EXPECT_TRUE(form->document.Modified());
  // The header number comes back at the next renumbering.
  SelectRows(4, 4);
  form->rowsColumns.InsertSelected();
  EXPECT_EQ(grid().Cell(0, 2), "1");
}

TEST_F(GridCommandsTest, ClearingEmptyCellsLeavesModifiedAsItWas) {
  Build(3, 4);
  grid().SetSelection({1, 1, 1, 1});
  form->clipboard.Clear();
  // The first clear did change the cell, so the save point is set after it; the second finds
  // nothing left to empty.
  MarkSaved(form->document);
  form->clipboard.Clear();
  EXPECT_FALSE(form->document.Modified());
}

// --- Selecting ----------------------------------------------------------------------------------

TEST_F(GridCommandsTest, SelectCommandsMoveTheCurrentCellAndSelectHeadersToo) {
  Build(4, 6);
  grid().SetCol(2);
  grid().SetRow(3);
  form->selection.SelectColumn();  // column
  EXPECT_EQ(grid().Selection(), (GridRect{2, 0, 2, 6}));
  EXPECT_EQ(grid().Anchor(), (GridCell{2, 0}));
  EXPECT_EQ(platform.status[1], "1:0 Unsigned integer 4 byte(s)");  // the step to row 1

  // The status line shows the position passed on the way, counted from 0. Since the current cell
  // already is in row 1, the step goes to row 6, which reads as 5.
  grid().SetRow(1);
  form->selection.SelectColumn();  // from row 1 the step goes to the last row
  EXPECT_EQ(platform.status[1], "1:5 Unsigned integer 4 byte(s)");

  grid().SetRow(3);
  // The row is selected from its header to its right end, where the current cell lands; the table
  // selection further down leaves both headers out.
  form->selection.SelectRow();  // row
  EXPECT_EQ(grid().Selection(), (GridRect{0, 3, 4, 3}));
  EXPECT_EQ((GridCell{grid().Col(), grid().Row()}), (GridCell{4, 3}));

  form->selection.SelectTable();  // table
  EXPECT_EQ(grid().Selection(), (GridRect{1, 1, 4, 6}));
  EXPECT_EQ(grid().Anchor(), (GridCell{1, 1}));
}

TEST_F(GridCommandsTest, ClicksOnHeaderCellsSelectAColumnARowOrTheTable) {
  Build(4, 6);
  form->selection.HeaderReleased(GridCell{3, 0});
  EXPECT_EQ(grid().Selection(), (GridRect{3, 0, 3, 6}));
  form->selection.HeaderReleased(GridCell{0, 2});
  EXPECT_EQ(grid().Selection(), (GridRect{0, 2, 4, 2}));
  form->selection.HeaderReleased(GridCell{0, 0});
  EXPECT_EQ(grid().Selection(), (GridRect{1, 1, 4, 6}));
  // A selection unlike the previous ones, so that a release on a data cell or on no cell would
  // show if it changed anything.
  grid().SetSelection({2, 2, 3, 3});
  form->selection.HeaderReleased(GridCell{2, 2});
  form->selection.HeaderReleased(std::nullopt);
  EXPECT_EQ(grid().Selection(), (GridRect{2, 2, 3, 3}));
}

TEST_F(GridCommandsTest, HintsOverHeaderCells) {
  // The corner has to stay last: the checks after the loop expect its hint to be still set.
  const std::vector<std::pair<std::optional<GridCell>, const char*>> cases = {
      {GridCell{2, 0}, "Select or move column"},
      {GridCell{0, 3}, "Select or move row"},
      {GridCell{0, 0}, "Select table"},
  };
  for (const auto& [cell, hint] : cases) {
    form->grid.MouseMoved(cell);
    EXPECT_EQ(grid().hint, hint);
    EXPECT_TRUE(grid().showHint);
  }
  form->grid.MouseMoved(GridCell{2, 2});
  EXPECT_EQ(grid().hint, "Select table");  // unchanged, but not shown
  EXPECT_FALSE(grid().showHint);
  form->grid.MouseMoved(std::nullopt);
  EXPECT_FALSE(grid().showHint);
}

// --- Moving -------------------------------------------------------------------------------------

TEST_F(GridCommandsTest, AMovedColumnKeepsItsDescriptorAndRaisesModified) {
  Build(4, 3);
  // Column 3 is the current one, so after the move the status line must describe the unsigned
  // column that has arrived there.
  grid().SetCol(3);
  grid().MoveColumn(2, 3);  // the unsigned column onto the string column's place
  EXPECT_EQ(form->document.Fields()[2], (FieldDesc{4, FieldType::Unsigned}));
  EXPECT_EQ(form->document.Fields()[1], (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"10", "20", "30"}));
  EXPECT_EQ(grid().Cell(2, 0), "1");
  EXPECT_EQ(grid().Cell(3, 0), "2");
  EXPECT_EQ(platform.status[1], "2:0 Unsigned integer 4 byte(s)");
  EXPECT_TRUE(form->document.Modified());

  // Moves the last column to the front; the others shift right by one, which takes the unsigned
  // descriptor from index 2 to 3.
  grid().MoveColumn(4, 1);
  EXPECT_EQ(form->document.Fields(), (std::vector<FieldDesc>{{32, FieldType::Asciiz},
                                                             {32, FieldType::Asciiz},
                                                             {32, FieldType::Asciiz},
                                                             {4, FieldType::Unsigned}}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"4,1", "4,2", "4,3"}));
}

TEST_F(GridCommandsTest, AMovedRowRenumbersAndRaisesModified) {
  Build(2, 4);
  // Row 1 goes to place 3, and rows 2 and 3 close up. The header numbers stay in order instead of
  // moving with the texts.
  grid().MoveRow(1, 3);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"1,2", "1,3", "1,1", "1,4"}));
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(grid().Cell(0, r), std::to_string(r - 1));
  EXPECT_TRUE(form->document.Modified());
}

// --- Menu enabling ------------------------------------------------------------------------------

// Paste is disabled, without a box, when the clipboard holds no text or an empty one; a clipboard
// that cannot be read keeps it enabled, and the paste tells what is wrong.
TEST_F(GridCommandsTest, EditMenuEnablesPasteForClipboardText) {
  platform.clipboard = "x";
  form->menus.EditMenuOpening();
  EXPECT_TRUE(form->menus.paste);

  platform.clipboard = "";
  form->menus.EditMenuOpening();
  EXPECT_FALSE(form->menus.paste);

  platform.clipboard.reset();
  form->menus.EditMenuOpening();
  EXPECT_FALSE(form->menus.paste);

  // The clipboard is still without text from the step before, so it is the failing read alone that
  // enables Paste here.
  platform.clipboardReadable = false;
  form->menus.EditMenuOpening();
  EXPECT_TRUE(form->menus.paste);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(platform.beeps, 0);
}

// Only Paste looks at the clipboard: undo, redo, cut, copy, clear, find, replace and go to never
// read it, so a clipboard that holds no text or cannot be read is no concern of theirs.
TEST_F(GridCommandsTest, OnlyPasteReadsTheClipboard) {
  Build(3, 3);
  platform.clipboard.reset();
  platform.clipboardReadable = false;
  grid().SetSelection({1, 1, 1, 1});
  form->clipboard.Clear();
  EXPECT_EQ(grid().Cell(1, 1), "");
  form->history.Undo();
  EXPECT_EQ(grid().Cell(1, 1), "1,1");
  form->history.Redo();
  EXPECT_EQ(grid().Cell(1, 1), "");
  // Brings "1,1" back, so that the copy and cut below have a text to put on the clipboard.
  form->history.Undo();
  form->clipboard.Copy();
  // Writing works although reading is set to fail, so copy and cut are not held up by an
  // unreadable clipboard.
  EXPECT_EQ(platform.clipboard, "1,1");
  form->clipboard.Cut();
  EXPECT_EQ(grid().Cell(1, 1), "");
  SearchRequest request;
  request.text = "3,3";
  EXPECT_TRUE(form->search.FindMatch(request, SearchDirection::Forward));
  form->search.ReplaceAllMatches(request, "x");
  EXPECT_EQ(grid().Cell(3, 3), "x");
  form->search.GoToRecord("1");
  // The count covers all the commands above, so a single read by any of them fails the test.
  EXPECT_EQ(platform.clipboardReads, 0);
  EXPECT_EQ(platform.beeps, 0);
}

TEST_F(GridCommandsTest, ColumnAndRowMenusFollowTheKindOfSelection) {
  Build(3, 3);
  // The flags are only as fresh as the last opening of the menus, so both are opened again for
  // each selection. The order is insert, delete and type for columns, then insert and delete for
  // rows.
  auto enabled = [&] {
    form->menus.ColumnMenuOpening();
    form->menus.RowMenuOpening();
    const MenuState& m = form->menus;
    return std::vector<bool>{m.insertColumns, m.deleteColumns, m.columnType, m.insertRows,
                             m.deleteRows};
  };
  SelectRows(1, 2);
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, true, true}));
  SelectColumns(2, 3);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false, false}));
  grid().SetSelection({2, 2, 2, 2});
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false, false}));
  // Covers all the data but no headers, so it counts neither as whole rows nor as whole columns,
  // and all five items are disabled.
  form->selection.SelectTable();
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false, false}));
}

}  // namespace
}  // namespace recedit::testing
