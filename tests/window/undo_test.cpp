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
  void SetUp() override {
    RecordFileTest::SetUp();
    SetFieldDesc(form->document, 1, {4, FieldType::Unsigned});
    for (int r = 1; r <= 5; ++r) {
      SetCellText(form->document, 1, r, "t" + std::to_string(r));
      SetCellText(form->document, 2, r, std::to_string(r));
    }
    MarkSaved(form->document);
    form->document.ClearHistory(true);
  }
  GridModel& grid() { return form->grid; }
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
         platform.clipboard = "a\t7\r\nc\t8";
         grid().SetCol(1);
         grid().SetRow(1);
         form->clipboard.PasteIfEnabled();
       }},
      {"cut",
       [this] {
         grid().SetSelection({1, 1, 2, 3});
         form->clipboard.Cut();
       }},
      {"clear",
       [this] {
         grid().SetSelection({1, 2, 1, 4});
         form->clipboard.Clear();
       }},
      {"insert rows",
       [this] {
         SelectWholeRows(grid(), 2, 3);
         form->rowsColumns.InsertSelected();
       }},
      {"delete rows",
       [this] {
         SelectWholeRows(grid(), 1, 2);
         form->rowsColumns.DeleteSelected();
       }},
      {"insert columns",
       [this] {
         SelectWholeColumns(grid(), 1, 1);
         form->rowsColumns.InsertSelected();
       }},
      {"delete columns",
       [this] {
         SelectWholeColumns(grid(), 1, 2);
         form->rowsColumns.DeleteSelected();
       }},
      {"move row", [this] { grid().MoveRow(1, 4); }},
      {"move column", [this] { grid().MoveColumn(2, 1); }},
      {"table size", [this] { SetTableSize(form->document, 2, 9); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TableSnapshot before = Snapshot(*form);
    c.run();
    const TableSnapshot after = Snapshot(*form);
    EXPECT_EQ(UndoItemText(form->document), std::string("&Undo ") + c.name);
    EXPECT_EQ(RedoItemText(form->document), "&Redo");
    form->history.Undo();
    ExpectSameTable(before, Snapshot(*form));
    EXPECT_EQ(RedoItemText(form->document), std::string("&Redo ") + c.name);
    form->history.Redo();
    ExpectSameTable(after, Snapshot(*form));
    form->history.Undo();
    EXPECT_EQ(UndoItemText(form->document), "&Undo");
  }
  EXPECT_TRUE(platform.questions.empty());
}

TEST_F(UndoTest, UndoSelectsTheCellsTheStepTouched) {
  platform.clipboard = "5\tb\r\n6\td";
  grid().SetCol(2);
  grid().SetRow(3);
  form->clipboard.PasteIfEnabled();
  grid().SetCol(1);
  grid().SetRow(1);
  form->history.Undo();
  EXPECT_EQ(grid().Selection(), (GridRect{2, 3, 3, 4}));
  EXPECT_EQ(platform.status[1], "2:3 ASCIIZ string 32 byte(s)");  // the far corner

  SelectWholeRows(grid(), 2, 2);
  form->rowsColumns.DeleteSelected();
  grid().SetCol(1);
  grid().SetRow(1);
  form->history.Undo();
  EXPECT_EQ(grid().Selection(), (GridRect{0, 2, 5, 2}));
}

TEST_F(UndoTest, UndoInTheEditorRestoresTheCellAndRecordsNothing) {
  grid().SetCol(1);
  grid().SetRow(2);
  grid().ShowEditor();
  grid().EditorTextChanged("changed");
  form->menus.EditMenuOpening();
  EXPECT_TRUE(form->menus.undo);
  form->history.Undo();
  EXPECT_FALSE(grid().EditorOpen());
  EXPECT_EQ(grid().Cell(1, 2), "t2");
  EXPECT_FALSE(form->document.CanUndo());
  EXPECT_FALSE(form->document.Modified());
}

TEST_F(UndoTest, MenuItemsAreEnabledOnlyWithAStepToUndoOrRedo) {
  platform.clipboard = "x";
  form->menus.EditMenuOpening();
  EXPECT_FALSE(form->menus.undo);
  EXPECT_FALSE(form->menus.redo);
  TypeInto(1, 1, "y");
  form->menus.EditMenuOpening();
  EXPECT_TRUE(form->menus.undo);
  EXPECT_FALSE(form->menus.redo);
  form->history.Undo();
  form->menus.EditMenuOpening();
  EXPECT_FALSE(form->menus.undo);
  EXPECT_TRUE(form->menus.redo);
}

// Modified follows the history: undoing every change since the save closes without a question;
// undoing past the save makes the table modified again.
TEST_F(UndoTest, ModifiedFollowsTheSavePoint) {
  TypeInto(1, 1, "before save");
  Save(Path("t.bin"));
  EXPECT_FALSE(form->document.Modified());
  TypeInto(1, 2, "after save");
  form->history.Undo();
  EXPECT_FALSE(form->document.Modified());
  EXPECT_TRUE(form->CanClose());
  EXPECT_TRUE(platform.questions.empty());
  form->history.Undo();
  EXPECT_TRUE(form->document.Modified());
  form->history.Redo();
  EXPECT_FALSE(form->document.Modified());
}

TEST_F(UndoTest, AFailedOrCancelledSaveChangesNothingAndOpenClearsTheHistory) {
  TypeInto(1, 1, "x");
  platform.fileDialogAnswers = {std::nullopt};
  form->files.SaveAs();
  Save(Path("missing-dir/t.bin"));
  EXPECT_EQ(platform.messages.size(), 1u);
  EXPECT_TRUE(form->document.Modified());
  EXPECT_EQ(form->document.UndoName(), "typing");

  Save(Path("t.bin"));
  Open(Path("t.bin"));
  EXPECT_FALSE(form->document.CanUndo());
  EXPECT_FALSE(form->document.CanRedo());
  EXPECT_FALSE(form->document.Modified());
}

}  // namespace
}  // namespace recedit::testing
