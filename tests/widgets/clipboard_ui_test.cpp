/*
 * Drives copy, paste and header clicks in a shown window through key presses, mouse clicks and
 * named actions, then compares the system clipboard and the grid's model with what should be
 * there.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>

#include "window_fixture.h"

namespace recedit::testing {
namespace {

class ClipboardUiTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Show();
    grid().setFocus();
  }
  void Trigger(const char* name) {
    auto* action = window->findChild<QAction*>(QLatin1String(name));
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }
};

TEST_F(ClipboardUiTest, ABlockCopiedToTheSystemClipboardPastesElsewhere) {
  // With a known text in place first, a copy that did nothing would show up as "seed" in the
  // comparison below.
  QGuiApplication::clipboard()->setText(QStringLiteral("seed"));
  ModalAnswerer boxes;  // none is expected; it keeps a stray one from hanging the test
  SetCellText(WritableDocument(core()), 1, 1, "a");
  SetCellText(WritableDocument(core()), 2, 1, "b");
  SetCellText(WritableDocument(core()), 1, 2, "c");
  SetCellText(WritableDocument(core()), 2, 2,
              "d\xE9");  // a byte above 127 travels as its Latin-1 character
  model().SetSelection({1, 1, 2, 2});

  QTest::keyClick(&grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1("a\tb\r\nc\td\xE9"));

  // The current cell becomes the top left corner of the paste: two by two cells from (3, 3) end at
  // (4, 4).
  model().SetCol(3);
  model().SetRow(3);
  Trigger("Paste1");
  EXPECT_EQ(model().CellText(3, 3), "a");
  EXPECT_EQ(model().CellText(4, 3), "b");
  EXPECT_EQ(model().CellText(3, 4), "c");
  EXPECT_EQ(model().CellText(4, 4), "d\xE9");
  EXPECT_EQ(model().Selection(), (GridRect{3, 3, 4, 4}));
  EXPECT_TRUE(core().Content().Modified());

  // Another program's text: a character beyond Latin-1 arrives as "?".
  QGuiApplication::clipboard()->setText(QString::fromUtf8("x\xE2\x82\xAC"));
  model().SetCol(1);
  model().SetRow(5);
  QTest::keyClick(&grid(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(model().CellText(1, 5), "x?");
  EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(ClipboardUiTest, ClicksOnHeaderCellsSelectAWholeColumnRowOrTheTable) {
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, Center(2, 0));
  // GridRect runs left, top, right, bottom, so this is column 2 from its header down to row 5.
  EXPECT_EQ(model().Selection(), (GridRect{2, 0, 2, 5}));
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, Center(0, 3));
  EXPECT_EQ(model().Selection(), (GridRect{0, 3, 5, 3}));

  Trigger("Copy1");
  // Row 3 has "2" in its header cell, which is copied too, and five empty cells, hence five tabs.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2\t\t\t\t\t"));

  QTest::mouseClick(viewport(), Qt::LeftButton, {}, Center(0, 0));
  // The corner selects the data cells alone, without the headers that the other two clicks take
  // in.
  EXPECT_EQ(model().Selection(), (GridRect{1, 1, 5, 5}));
  // Nothing moved on the way.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(model().CellText(i, 0), std::to_string(i - 1));
}

}  // namespace
}  // namespace recedit::testing
