/*
 * Drives a GridModel over a real Document and checks how selection, keys, the cell editor, moves
 * and shrinking change both. Document changes reach the grid through onChanged, while the grid's
 * events land in two vectors that tests compare, or clear first to look at a single step. Cells
 * are given column first, and row 0 and column 0 are headings, so data starts at 1,1.
 */
#include "grid_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_setup.h"
#include "row_column_commands.h"

namespace recedit::testing {
namespace {

class GridModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.onChanged = [this] { grid.DocumentChanged(); };
    grid.onSelectCell = [this](int c, int r) { selected.push_back({c, r}); };
    grid.onSetEditText = [this](int c, int r, const std::string& v) {
      editTexts.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
    };
  }
  // Grid counts as the table size command sets them.
  void SetCounts(int cols, int rows) { ASSERT_TRUE(Resize(doc, cols - 1, rows - 1)); }
  // doc stands before grid because members are built in this order and grid's constructor takes
  // it.
  Document doc;
  GridModel grid{doc};
  std::vector<GridCell> selected;
  std::vector<std::string> editTexts;
};

TEST_F(GridModelTest, SettingColOrRowMovesAnchorRaisesSelectCellAndSameValueDoesNothing) {
  // The anchor is 1,1 and the current cell 3,4; SetRow(2) keeps column 3 and pulls both corners to
  // 3,2.
  grid.SetSelection({1, 1, 3, 4});
  grid.SetRow(2);
  EXPECT_EQ(grid.Selection(), (GridRect{3, 2, 3, 2}));
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], (GridCell{3, 2}));
  grid.SetRow(2);
  EXPECT_EQ(selected.size(), 1u);
}

TEST_F(GridModelTest, SetSelectionIsNotClampedAndKeepsTheEditorOpen) {
  grid.ShowEditor();
  grid.SetSelection({0, 2, 5, 2});
  EXPECT_TRUE(grid.EditorOpen());
  EXPECT_EQ(grid.Anchor(), (GridCell{0, 2}));
  EXPECT_EQ(grid.Col(), 5);
}

TEST_F(GridModelTest, ShiftArrowsExtendFromTheAnchorAndPlainArrowsCollapse) {
  bool editor = grid.KeyPressed(GridKey::Right, {.shift = true}, 0, 10);
  EXPECT_FALSE(editor);
  (void)grid.KeyPressed(GridKey::Down, {.shift = true}, 0, 10);
  // Shift moved only the far corner: 1,1 to 2,1 to 2,2.
  EXPECT_EQ(grid.Selection(), (GridRect{1, 1, 2, 2}));
  (void)grid.KeyPressed(GridKey::Down, {}, 0, 10);
  EXPECT_EQ(grid.Selection(), (GridRect{2, 3, 2, 3}));
  (void)grid.KeyPressed(GridKey::PageDown, {}, 0, 10);
  // From row 3 the page stops at 5, the last data row.
  EXPECT_EQ(grid.Row(), 5);
  (void)grid.KeyPressed(GridKey::Home, {.ctrl = true}, 0, 10);
  EXPECT_EQ(grid.Selection(), (GridRect{1, 1, 1, 1}));
  (void)grid.KeyPressed(GridKey::Tab, {}, '\t', 10);
  EXPECT_EQ(grid.Col(), 2);
  (void)grid.KeyPressed(GridKey::Tab, {.shift = true}, '\t', 10);
  (void)grid.KeyPressed(GridKey::Tab, {.shift = true}, '\t', 10);
  EXPECT_EQ(grid.Col(), 5);  // wrapped to the previous row's last cell
  EXPECT_EQ(grid.Row(), 5);  // and from the first row to the last
}

TEST_F(GridModelTest, TypingOpensTheEditorEnterClosesItAndEditsReachTheCell) {
  SetCellText(doc, 1, 1, "old");
  EXPECT_TRUE(grid.KeyPressed(GridKey::Other, {}, 'a', 10));
  EXPECT_TRUE(grid.EditorOpen());
  grid.EditorTextChanged("a");
  EXPECT_EQ(grid.Cell(1, 1), "a");
  EXPECT_FALSE(grid.KeyPressed(GridKey::Return, {}, '\r', 10));
  EXPECT_FALSE(grid.EditorOpen());
  // Neither event carries "old", so opening the editor does not report the text it found.
  EXPECT_EQ(editTexts, (std::vector<std::string>{"1,1=a", "1,1=a"}));
}

TEST_F(GridModelTest, EscapeRestoresTheTextAndADroppedKeyOpensNothing) {
  SetCellText(doc, 1, 1, "keep");
  (void)grid.KeyPressed(GridKey::F2, {}, 0, 10);
  grid.EditorTextChanged("changed");
  (void)grid.KeyPressed(GridKey::Escape, {}, '\x1b', 10);
  // Edits reach the cell while the editor is still open, as the test above shows, so Escape has to
  // put the earlier text back.
  EXPECT_EQ(grid.Cell(1, 1), "keep");
  EXPECT_FALSE(grid.EditorOpen());

  grid.keyFilter = [](char) { return false; };
  EXPECT_FALSE(grid.KeyPressed(GridKey::Other, {}, 'a', 10));
  EXPECT_FALSE(grid.EditorOpen());
}

TEST_F(GridModelTest, MovingAColumnOrRowCarriesItsCellsAndRaisesTheEvent) {
  std::vector<std::pair<int, int>> moved;
  SetCellText(doc, 1, 2, "x");
  SetCellText(doc, 3, 2, "y");
  // The grid only raises the event; this handler moves the cells in the document.
  grid.onColumnMoved = [&](int f, int t) {
    moved.emplace_back(f, t);
    MoveColumn(doc, f, t);
  };
  grid.onRowMoved = [&](int f, int t) { MoveRow(doc, f, t); };
  grid.MoveColumn(1, 3);
  EXPECT_EQ(grid.Cell(3, 2), "x");
  EXPECT_EQ(grid.Cell(2, 2), "y");
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 3}}));
  grid.MoveRow(2, 1);
  EXPECT_EQ(grid.Cell(3, 1), "x");
}

TEST_F(GridModelTest, ShrinkingBringsTheCurrentCellInsideAndKeepsTexts) {
  SetCellText(doc, 4, 4, "kept");
  grid.SetCol(5);
  grid.SetRow(5);
  selected.clear();
  // SetCounts takes one off for the heading, so 6,3 means five data columns and two data rows: the
  // current cell goes from 5,5 to 5,2, then to 1,2.
  SetCounts(6, 3);
  SetCounts(2, 3);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(grid.Row(), 2);
  // The cell-selection event follows the pushed cell, so the status bar does too.
  EXPECT_EQ(selected, (std::vector<GridCell>{{5, 2}, {1, 2}}));
  selected.clear();
  SetCounts(2, 6);
  SetCounts(6, 6);
  // The text at 4,4 lay outside the table while it was 1 by 2.
  EXPECT_EQ(grid.Cell(4, 4), "kept");
  EXPECT_TRUE(selected.empty());  // growing leaves the current cell where it is
}

}  // namespace
}  // namespace recedit::testing
