/*
 * Sends keys, mouse and help events to the grid and checks both the model and the geometry on
 * screen. Keys go to the grid or, once a cell is being edited, to its editor; mouse events go to
 * the viewport, in whose coordinates cellRect and cellAt work. Row 0 and column 0 are headers, so
 * data starts at (1,1). Typed text reaches the cell while the editor is still open, and Escape
 * therefore has to put the old text back.
 */
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolTip>
#include <optional>

#include "window_fixture.h"

namespace recedit::testing {
namespace {

class GridViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Show();
    // The focus checks hold only in a shown window, so Show() comes first.
    grid().setFocus();
  }
  // The pointer passes the midpoint on its way, so the grid gets two moves between press and
  // release.
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport(), (from + to) / 2);
    QTest::mouseMove(viewport(), to);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
  }
  // A key that types text QTest cannot map to a key of its own.
  static void TypeText(QWidget* target, const QString& text) {
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text, {});
  }
  // Writes straight to the document from column 1 on, as column 0 is the row header.
  void FillRow(int row, std::initializer_list<const char*> texts) {
    int col = 1;
    for (const char* t : texts) SetCellText(core().document, col++, row, t);
  }
  void FillColumn(int col, std::initializer_list<const char*> texts) {
    int row = 1;
    for (const char* t : texts) SetCellText(core().document, col, row++, t);
  }
};

TEST_F(GridViewTest, CellGeometryMatchesCellAt) {
  EXPECT_EQ(grid().cellRect(0, 0),
            QRect(0, 0, GridView::kDefaultColumnWidth, GridView::kRowHeight));
  // Columns are 100 wide and rows 20 high, headers included: 2 * 100 = 200 and 3 * 20 = 60.
  EXPECT_EQ(grid().cellRect(2, 3), QRect(200, 60, 100, 20));
  for (const auto& [col, row] : {std::pair{0, 0}, {1, 0}, {0, 4}, {5, 5}, {3, 2}}) {
    EXPECT_EQ(grid().cellAt(Center(col, row)), (GridCell{col, row}));
  }
  // Six columns end at x = 600 and six rows at y = 120, so both points lie outside.
  EXPECT_EQ(grid().cellAt(QPoint(650, 10)), std::nullopt);  // right of the last column
  EXPECT_EQ(grid().cellAt(QPoint(10, 200)), std::nullopt);  // below the last row
}

TEST_F(GridViewTest, TypedKeysReachTheCell) {
  // The keys are sent to the grid itself: the first one opens the editor and is kept as its text.
  QTest::keyClicks(&grid(), QStringLiteral("ab"));
  ASSERT_TRUE(model().EditorOpen());
  EXPECT_TRUE(grid().editor()->isVisible());
  EXPECT_TRUE(grid().editor()->hasFocus());
  QTest::keyClicks(grid().editor(), QStringLiteral("c"));
  TypeText(grid().editor(), QStringLiteral("\u00e9"));  // Latin-1: it goes in
  EXPECT_EQ(grid().editor()->text(), QStringLiteral("abc\xe9"));
  QTest::keyClick(&grid(), Qt::Key_Return);
  // The cell holds Latin-1, so the accented letter is the single byte E9.
  EXPECT_EQ(model().Cell(1, 1), "abc\xe9");
  EXPECT_EQ(model().Row(), 2);
}

TEST_F(GridViewTest, CharacterOutsideLatin1IsRefused) {
  // A refused character does not even open the editor.
  TypeText(&grid(), QStringLiteral("\u20ac"));
  EXPECT_FALSE(model().EditorOpen());
  QTest::keyClicks(&grid(), QStringLiteral("x"));
  ASSERT_TRUE(model().EditorOpen());
  TypeText(grid().editor(), QStringLiteral("\u20ac"));
  EXPECT_EQ(grid().editor()->text(), QStringLiteral("x"));
  EXPECT_EQ(model().Cell(1, 1), "x");
}

TEST_F(GridViewTest, PasteOutsideLatin1BecomesQuestionMarks) {
  model().ShowEditor();
  // U+1F600 takes two UTF-16 units but must become one question mark, so replacement goes by
  // character and not by unit.
  grid().editor()->insert(QStringLiteral("a\u20acb\U0001F600"));  // as a paste does
  EXPECT_EQ(model().Cell(1, 1), "a?b?");
  EXPECT_EQ(grid().editor()->text(), QStringLiteral("a?b?"));
}

TEST_F(GridViewTest, EscapeRestoresTheCellAndGivesTheFocusBack) {
  SetCellText(core().document, 2, 2, "old");
  model().SetCol(2);
  model().SetRow(2);
  QTest::keyClick(&grid(), Qt::Key_F2);
  ASSERT_TRUE(model().EditorOpen());
  // One pixel less at the right and at the bottom: the editor is 99 by 19 in a cell of 100 by 20.
  EXPECT_EQ(grid().editor()->geometry(), grid().cellRect(2, 2).adjusted(0, 0, -1, -1));
  QTest::keyClicks(grid().editor(), QStringLiteral("new"));
  // The cell has already changed here, so the check after Escape proves a restore and not just a
  // missing write.
  EXPECT_EQ(model().Cell(2, 2), "new");
  QTest::keyClick(grid().editor(), Qt::Key_Escape);
  EXPECT_FALSE(model().EditorOpen());
  EXPECT_FALSE(grid().editor()->isVisible());
  EXPECT_TRUE(grid().hasFocus());
  EXPECT_EQ(model().Cell(2, 2), "old");
}

TEST_F(GridViewTest, DoubleClickOpensTheEditorOnTheCell) {
  SetCellText(core().document, 3, 4, "text");
  QTest::mouseDClick(viewport(), Qt::LeftButton, {}, Center(3, 4));
  EXPECT_EQ(model().Col(), 3);
  EXPECT_EQ(model().Row(), 4);
  ASSERT_TRUE(model().EditorOpen());
  EXPECT_EQ(grid().editor()->text(), QStringLiteral("text"));
  EXPECT_EQ(grid().editor()->selectedText(), QStringLiteral("text"));
}

TEST_F(GridViewTest, ShiftArrowsExtendTheSelectionTabMoves) {
  QTest::keyClick(&grid(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&grid(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&grid(), Qt::Key_Down, Qt::ShiftModifier);
  // Left, top, right, bottom: two steps right and one down from the anchor at (1,1).
  EXPECT_EQ(model().Selection(), (GridRect{1, 1, 3, 2}));
  EXPECT_EQ(model().Anchor(), (GridCell{1, 1}));

  model().SetSelection({2, 2, 2, 2});
  QTest::keyClick(&grid(), Qt::Key_Tab);
  EXPECT_EQ(model().Col(), 3);
  QTest::keyClick(&grid(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(model().Col(), 2);
  // Tab moves between cells and must not hand the focus to another widget.
  EXPECT_TRUE(grid().hasFocus());
}

TEST_F(GridViewTest, MouseDragSelectsACellRange) {
  Drag(Center(2, 2), Center(4, 3));
  EXPECT_EQ(model().Selection(), (GridRect{2, 2, 4, 3}));
  // Shift extends from where the drag began, (2,2), and not from its end at (4,3). The corners
  // come out in order although the click is above and left of the anchor.
  QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, Center(1, 1));
  EXPECT_EQ(model().Selection(), (GridRect{1, 1, 2, 2}));
}

TEST_F(GridViewTest, DraggingAColumnHeaderMovesItsCells) {
  FillRow(1, {"a", "b", "c", "d"});
  std::vector<std::optional<GridCell>> released;
  model().onMouseUp = [&](std::optional<GridCell> cell) { released.push_back(cell); };
  std::vector<std::pair<int, int>> moved;
  // The capture copies the handler set before, and the new one calls it, so the window still
  // reacts to the move while the test records it.
  model().onColumnMoved = [&, move = model().onColumnMoved](int from, int to) {
    moved.emplace_back(from, to);
    move(from, to);
  };

  // Taking a out of abcd leaves bcd, and putting it back as third gives bcad.
  Drag(Center(1, 0), Center(3, 0));
  EXPECT_EQ(model().CellText(1, 1) + model().CellText(2, 1) + model().CellText(3, 1) +
                model().CellText(4, 1),
            "bcad");
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 3}}));
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0], (GridCell{3, 0}));

  // Back to the left, and a click that starts and ends on the same header moves nothing.
  Drag(Center(3, 0), Center(1, 0));
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, Center(2, 0));
  EXPECT_EQ(model().CellText(1, 1) + model().CellText(2, 1) + model().CellText(3, 1), "abc");
  // Two drags moved a column and the click did not, yet all three ended with a mouse up.
  EXPECT_EQ(moved.size(), 2u);
  EXPECT_EQ(released.size(), 3u);
}

TEST_F(GridViewTest, DraggingARowHeaderMovesItsCells) {
  FillColumn(1, {"a", "b", "c", "d"});
  // d leaves row 4 and goes in at row 2, which pushes b and c down: adbc.
  Drag(Center(0, 4), Center(0, 2));
  EXPECT_EQ(model().CellText(1, 1) + model().CellText(1, 2) + model().CellText(1, 3) +
                model().CellText(1, 4),
            "adbc");
}

TEST_F(GridViewTest, DraggingAColumnBorderResizesIt) {
  const QRect header = grid().cellRect(1, 0);
  // right() is the last pixel inside the header, 199, so the border is at 200. Dragging it by 50
  // widens column 1 to 150 and shifts column 2 from 200 to 250.
  const QPoint border(header.right() + 1, header.center().y());
  Drag(border, border + QPoint(50, 0));
  EXPECT_EQ(grid().columnWidth(1), 150);
  EXPECT_EQ(grid().cellRect(2, 0).left(), 250);
  // A border is not a header: nothing moved.
  EXPECT_EQ(model().CellText(1, 0), "0");
  // Rows keep their height: the left column's border lines are not grips.
  Drag(QPoint(10, GridView::kRowHeight * 2), QPoint(10, GridView::kRowHeight * 3));
  EXPECT_EQ(grid().cellRect(0, 3).top(), GridView::kRowHeight * 3);
}

TEST_F(GridViewTest, HeaderHintIsShownAsToolTip) {
  model().showHint = true;
  model().hint = "Select table";
  const QPoint pos = Center(0, 0);
  // Sent directly, so the test need not rest the pointer until Qt asks for the tool tip.
  QHelpEvent help(QEvent::ToolTip, pos, viewport()->mapToGlobal(pos));
  QCoreApplication::sendEvent(viewport(), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Select table"));
  model().showHint = false;
  QTest::mouseMove(viewport(), Center(2, 2));
  // The tool tip may go away with a delay, hence the wait.
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

// Scroll bars count cells: a table of 65535 fields by a million records scrolls to its last cell.
TEST_F(GridViewTest, HugeTableScrollsByCells) {
  ASSERT_TRUE(Resize(core().document, 65535, 1000000));
  // Lets pending events run before the scroll bar ranges are read.
  QCoreApplication::processEvents();
  // The value is the number of rows scrolled past, so it ends where the last page begins. In
  // pixels a million rows of 20 would need 20 million.
  EXPECT_EQ(grid().verticalScrollBar()->maximum(), 1000000 - grid().visibleDataRows());
  EXPECT_GT(grid().horizontalScrollBar()->maximum(), 65000);
  // grab() paints the grid, so drawing is exercised at this size, here at the start and below at
  // the far end.
  EXPECT_FALSE(grid().grab().isNull());

  QTest::keyClick(&grid(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(model().Col(), 65535);
  EXPECT_EQ(model().Row(), 1000000);
  const QRect last = grid().cellRect(65535, 1000000);
  // The rectangle is null for a cell that is not in view, so this shows that the grid has scrolled
  // to the last cell.
  ASSERT_FALSE(last.isNull());
  EXPECT_TRUE(grid().viewport()->rect().contains(last));
  EXPECT_EQ(grid().cellAt(last.center()), (GridCell{65535, 1000000}));
  EXPECT_FALSE(grid().grab().isNull());

  QTest::keyClick(&grid(), Qt::Key_PageUp);
  EXPECT_EQ(model().Row(), 1000000 - grid().visibleDataRows());
  EXPECT_FALSE(grid().cellRect(0, model().Row()).isNull());
}

}  // namespace
}  // namespace recedit::testing
