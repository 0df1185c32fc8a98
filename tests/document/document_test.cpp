/*
 * Checks that a document's cells, size and fields change in steps that can be undone, redone and
 * dropped. A Change collects writes and becomes one step on Commit; typing goes through
 * WriteEditedCell and becomes a step on CommitEditedCell. Row 0 and column 0 hold the field and
 * row numbers, so data starts at cell (1, 1). The modified state follows the position in the
 * history relative to the save point.
 */
#include "document.h"

#include <gtest/gtest.h>

#include <string>

namespace recedit {
namespace {

void Write(Document& doc, int col, int row, const std::string& text, const char* name = "edit") {
  Change change(doc, name);
  change.SetCell(col, row, text);
  change.Commit({col, row, col, row});
}

TEST(Document, StartsWithFiveNumberedStringFieldsAndNothingToUndo) {
  Document doc;
  EXPECT_EQ(doc.ColCount(), 6);
  EXPECT_EQ(doc.RowCount(), 6);
  EXPECT_EQ(doc.Fields(), std::vector<FieldDesc>(5));
  EXPECT_EQ(doc.Cell(1, 0), "0");
  EXPECT_EQ(doc.Cell(0, 5), "4");
  EXPECT_EQ(doc.Cell(0, 0), "");
  EXPECT_FALSE(doc.Modified());
  EXPECT_FALSE(doc.CanUndo());
}

TEST(Document, NumberingRewritesOnlyWhatLostItsNumber) {
  Document doc;
  // Blanks the number of row 3. Rows count from 0 below the heading, so it has to read "2" again,
  // and row 7, added by the growth, reads "6".
  Write(doc, 0, 3, "");
  {
    Change change(doc, "grow");
    change.SetSize(6, 8);
    change.Commit({});
  }
  EXPECT_EQ(doc.Cell(0, 3), "2");
  EXPECT_EQ(doc.Cell(0, 7), "6");
  doc.Undo();
  doc.Undo();
  EXPECT_EQ(doc.Cell(0, 3), "2");
  EXPECT_EQ(doc.RowCount(), 6);
  EXPECT_EQ(doc.Cell(0, 7), "");
}

TEST(Document, ModifiedFollowsTheHistoryAndItsSavePoint) {
  Document doc;
  Write(doc, 1, 1, "a");
  EXPECT_TRUE(doc.Modified());
  doc.MarkSaved("f.bin");
  Write(doc, 1, 1, "b");
  EXPECT_TRUE(doc.Modified());
  doc.Undo();
  EXPECT_FALSE(doc.Modified());
  doc.Undo();
  EXPECT_TRUE(doc.Modified());  // before the save point
  EXPECT_EQ(doc.Cell(1, 1), "");
  doc.Redo();
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(doc.Cell(1, 1), "a");
  // The step to "b" is still waiting to be redone here. Had this write made a step of its own,
  // that redo would be gone.
  Write(doc, 1, 1, "a");  // nothing changes: no step
  EXPECT_FALSE(doc.Modified());
  EXPECT_TRUE(doc.CanRedo());
}

TEST(Document, AnUncommittedChangePutsEverythingBack) {
  Document doc;
  Write(doc, 2, 2, "kept");
  {
    Change change(doc, "abandoned");
    change.SetCell(2, 2, "gone");
    change.SetSize(3, 40);
    change.SetField(0, {4, FieldType::Unsigned});
    // Row 30 exists only because of the SetSize above, so putting things back has to cope with
    // steps that build on each other. It happens when change leaves this scope without a Commit.
    change.MoveRow(1, 30);
  }
  EXPECT_EQ(doc.Cell(2, 2), "kept");
  EXPECT_EQ(doc.RowCount(), 6);
  EXPECT_EQ(doc.Fields()[0], FieldDesc{});
  EXPECT_EQ(doc.Cell(0, 5), "4");
  EXPECT_EQ(doc.UndoName(), "edit");
}

TEST(Document, AnEditIsOneTypingStepAndARevertedOneIsNone) {
  Document doc;
  doc.WriteEditedCell(1, 1, "a");
  doc.WriteEditedCell(1, 1, "ab");
  EXPECT_TRUE(doc.Modified());
  doc.CommitEditedCell();
  EXPECT_EQ(doc.UndoName(), "typing");
  doc.WriteEditedCell(1, 1, "abc");
  doc.RevertEditedCell();
  EXPECT_EQ(doc.Cell(1, 1), "ab");
  doc.Undo();
  EXPECT_EQ(doc.Cell(1, 1), "");
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.Modified());
}

// Typing goes through the one write path: in the sanitizer build the document's cells stop a
// write that no change makes, so every test that types or undoes would fail on such a write.
TEST(DocumentDeathTest, OnlyAChangeWritesTheCells) {
  if (!kCheckedWrites) GTEST_SKIP() << "checked in the sanitizer build";
  Document doc;
  doc.WriteEditedCell(1, 1, "typed");
  doc.CommitEditedCell();
  doc.Undo();
  EXPECT_EQ(doc.Cell(1, 1), "");
  CellStore cells;
  cells.GuardWrites();
  {
    // The permit lasts until the end of this block, so the write in EXPECT_DEATH below comes
    // without one.
    const CellStore::WritePermit permit(cells);
    cells.Set(1, 1, "allowed");
  }
  EXPECT_EQ(cells.Get(1, 1), "allowed");
  EXPECT_DEATH(cells.Set(1, 1, "behind its back"), "written without a change");
}

TEST(Document, TheOldestStepsGoFirstAndAStepOverTheLimitCannotBeUndone) {
  Document doc;
  const std::string big(1000, 'x');
  Write(doc, 1, 1, big, "first");
  const std::size_t oneStep = doc.HistoryBytes();
  // Room for two and a half steps: the third write must push out the first, and the half absorbs
  // small differences in step size.
  doc.SetHistoryLimit(oneStep * 2 + oneStep / 2);
  Write(doc, 1, 2, big, "second");
  Write(doc, 1, 3, big, "third");
  EXPECT_LE(doc.HistoryBytes(), oneStep * 2 + oneStep / 2);
  doc.Undo();
  doc.Undo();
  EXPECT_FALSE(doc.CanUndo());  // "first" was dropped
  EXPECT_EQ(doc.Cell(1, 1), big);
  EXPECT_TRUE(doc.Modified());  // no step leads back to the start

  doc.Redo();
  doc.Redo();
  doc.SetHistoryLimit(10);
  Write(doc, 1, 4, big, "huge");
  EXPECT_EQ(doc.Cell(1, 4), big);  // done all the same
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_EQ(doc.HistoryBytes(), 0u);
}

}  // namespace
}  // namespace recedit
