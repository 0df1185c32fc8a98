/*
 * Checks undo and redo through the commands a user has: typing, clipboard, rows and columns, menus
 * and files. Every test starts from a saved table with known texts and an empty history, so the
 * first command makes the first step. Snapshots show that undo and redo restore the whole table,
 * and the remaining tests follow the selection, the menu items and the modified flag, which
 * depends on the distance from the save point.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "record_file_support.h"
#include "table_snapshot.h"

namespace recedit::testing {
namespace {

class UndoTest : public RecordFileTest {
 protected:
  // Column 1 gets the texts t1 to t5 and column 2, whose descriptor is number 1, the numbers 1 to
  // 5. Marking the table saved and clearing the history come last, or these writes would
  // themselves count as changes and steps.
  void SetUp() override {
    RecordFileTest::SetUp();
    SetFieldDesc(WritableDocument(*form), 1, {4, FieldType::Unsigned});
    for (int r = 1; r <= 5; ++r) {
      SetCellText(WritableDocument(*form), 1, r, "t" + std::to_string(r));
      SetCellText(WritableDocument(*form), 2, r, std::to_string(r));
    }
    MarkSaved(WritableDocument(*form));
    WritableDocument(*form).ClearHistory(true);
  }
  GridModel& grid() { return form->Grid(); }
  // The cell is chosen before the editor opens, because the editor works on the current cell.
  void TypeInto(int col, int row, const std::string& text) {
    grid().SetCol(col);
    grid().SetRow(row);
    grid().ShowEditor();
    grid().EditorTextChanged(text);
    grid().HideEditor();
  }
};

// Each user action is one step, named in the Edit menu; undo brings the table back and redo
// does the step again.
TEST_F(UndoTest, EveryCommandIsOneNamedStepThatUndoesAndRedoes) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"typing", [this] { TypeInto(1, 2, "new text"); }},
      {"paste",
       [this] {
         // Tabs separate columns and line ends separate rows: two rows of two cells, with the
         // numbers 7 and 8 falling into the unsigned column.
         platform.clipboard = "a\t7\r\nc\t8";
         grid().SetCol(1);
         grid().SetRow(1);
         form->Clipboard().PasteIfEnabled();
       }},
      {"cut",
       [this] {
         // A rectangle is given as left, top, right, bottom, so this covers columns 1 to 2 and
         // rows 1 to 3.
         grid().SetSelection({1, 1, 2, 3});
         form->Clipboard().Cut();
       }},
      {"clear",
       [this] {
         grid().SetSelection({1, 2, 1, 4});
         form->Clipboard().Clear();
       }},
      {"insert rows",
       [this] {
         SelectWholeRows(grid(), 2, 3);
         form->RowsColumns().InsertSelected();
       }},
      {"delete rows",
       [this] {
         SelectWholeRows(grid(), 1, 2);
         form->RowsColumns().DeleteSelected();
       }},
      {"insert columns",
       [this] {
         SelectWholeColumns(grid(), 1, 1);
         form->RowsColumns().InsertSelected();
       }},
      {"delete columns",
       [this] {
         SelectWholeColumns(grid(), 1, 2);
         form->RowsColumns().DeleteSelected();
       }},
      {"move row", [this] { grid().MoveRow(1, 4); }},
      {"move column", [this] { grid().MoveColumn(2, 1); }},
      {"table size", [this] { SetTableSize(WritableDocument(*form), 2, 9); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the command runs, for comparison after the undo.
    const TableSnapshot before = Snapshot(*form);
    c.run();
    const TableSnapshot after = Snapshot(*form);
    EXPECT_EQ(UndoItemText(form->Content()), std::string("&Undo ") + c.name);
    // The previous case ended with an undone step that could be redone; a new command must discard
    // it.
    EXPECT_EQ(RedoItemText(form->Content()), "&Redo");
    form->UndoRedo().Undo();
    ExpectSameTable(before, Snapshot(*form));
    EXPECT_EQ(RedoItemText(form->Content()), std::string("&Redo ") + c.name);
    form->UndoRedo().Redo();
    ExpectSameTable(after, Snapshot(*form));
    // Leaves the table as the next case expects it. The bare "&Undo" also proves that the command
    // recorded one step and not several.
    form->UndoRedo().Undo();
    EXPECT_EQ(UndoItemText(form->Content()), "&Undo");
  }
  EXPECT_TRUE(platform.questions.empty());
}

TEST_F(UndoTest, UndoSelectsTheCellsTheStepTouched) {
  platform.clipboard = "5\tb\r\n6\td";
  grid().SetCol(2);
  grid().SetRow(3);
  form->Clipboard().PasteIfEnabled();
  // The current cell moves away first, so the selection found after the undo can only come from
  // the step itself.
  grid().SetCol(1);
  grid().SetRow(1);
  form->UndoRedo().Undo();
  // Two by two cells pasted at column 2, row 3 reach column 3, row 4.
  EXPECT_EQ(grid().Selection(), (GridRect{2, 3, 3, 4}));
  EXPECT_EQ(platform.status[1], "2:3 ASCIIZ string 32 byte(s)");  // the far corner

  SelectWholeRows(grid(), 2, 2);
  form->RowsColumns().DeleteSelected();
  grid().SetCol(1);
  grid().SetRow(1);
  form->UndoRedo().Undo();
  // A step on whole rows selects the heading column too, so the rectangle runs from 0 to 5.
  EXPECT_EQ(grid().Selection(), (GridRect{0, 2, 5, 2}));
}

TEST_F(UndoTest, UndoInTheEditorRestoresTheCellAndRecordsNothing) {
  grid().SetCol(1);
  grid().SetRow(2);
  grid().ShowEditor();
  // The editor stays open, so the typed text is still pending. The menu offers undo for it
  // although the document has no step yet, and undoing closes the editor and drops the text.
  grid().EditorTextChanged("changed");
  form->Menus().EditMenuOpening();
  EXPECT_TRUE(form->Menus().undo);
  form->UndoRedo().Undo();
  EXPECT_FALSE(grid().EditorOpen());
  EXPECT_EQ(grid().Cell(1, 2), "t2");
  EXPECT_FALSE(form->Content().CanUndo());
  EXPECT_FALSE(form->Content().Modified());
}

TEST_F(UndoTest, MenuItemsAreEnabledOnlyWithAStepToUndoOrRedo) {
  platform.clipboard = "x";
  form->Menus().EditMenuOpening();
  EXPECT_FALSE(form->Menus().undo);
  EXPECT_FALSE(form->Menus().redo);
  TypeInto(1, 1, "y");
  form->Menus().EditMenuOpening();
  EXPECT_TRUE(form->Menus().undo);
  EXPECT_FALSE(form->Menus().redo);
  // The only step moves from undo to redo, and the two menu items swap.
  form->UndoRedo().Undo();
  form->Menus().EditMenuOpening();
  EXPECT_FALSE(form->Menus().undo);
  EXPECT_TRUE(form->Menus().redo);
}

// Modified follows the history: undoing every change since the save closes without a question;
// undoing past the save makes the table modified again.
TEST_F(UndoTest, ModifiedFollowsTheSavePoint) {
  TypeInto(1, 1, "before save");
  // Saving keeps the history: "before save" can still be undone afterwards, which the second undo
  // below relies on.
  Save(Path("t.bin"));
  EXPECT_FALSE(form->Content().Modified());
  TypeInto(1, 2, "after save");
  form->UndoRedo().Undo();
  EXPECT_FALSE(form->Content().Modified());
  EXPECT_TRUE(form->CanClose());
  EXPECT_TRUE(platform.questions.empty());
  // This goes back past the save, so the table differs from the file again; the redo returns it to
  // the save point.
  form->UndoRedo().Undo();
  EXPECT_TRUE(form->Content().Modified());
  form->UndoRedo().Redo();
  EXPECT_FALSE(form->Content().Modified());
}

TEST_F(UndoTest, AFailedOrCancelledSaveChangesNothingAndOpenClearsTheHistory) {
  TypeInto(1, 1, "x");
  // No answer stands for a cancelled file dialog. It shows no message, so the one counted below
  // belongs to the save into a directory that does not exist.
  platform.fileDialogAnswers = {std::nullopt};
  form->Files().SaveAs();
  Save(Path("missing-dir/t.bin"));
  EXPECT_EQ(platform.messages.size(), 1u);
  EXPECT_TRUE(form->Content().Modified());
  // The step from before both attempts must still be there to undo.
  EXPECT_EQ(form->Content().UndoName(), "typing");

  Save(Path("t.bin"));
  Open(Path("t.bin"));
  EXPECT_FALSE(form->Content().CanUndo());
  EXPECT_FALSE(form->Content().CanRedo());
  EXPECT_FALSE(form->Content().Modified());
}

}  // namespace
}  // namespace recedit::testing
