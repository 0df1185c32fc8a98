#include <gtest/gtest.h>

#include <QAction>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolTip>

#include "compare_dialog.h"
#include "record_bytes.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::vector<FieldDesc> kFields = {{4, FieldType::Unsigned}, {6, FieldType::Asciiz}};

// A table of three records compared with a file whose second record has 175 in its first field
// and which lacks the third.
class CompareUiTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(Resize(core().document, 2, 3));
    SetFieldDescs(core().document, kFields);
    const Rows here = {{"1", "a"}, {"150", "b"}, {"3", "c"}};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 2; ++c) SetCellText(core().document, c + 1, r + 1, here[r][c]);
    }
    other = (dir / "other.bin").string();
    WriteFile(other, EncodedRecords(kFields, {{"1", "a"}, {"175", "b"}}));
    Show();
  }
  QAction* Action(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
  [[nodiscard]] QColor Background(int col, int row) {
    const QRect r = grid().cellRect(col, row);
    return viewport()->grab().toImage().pixelColor(r.right() - 3, r.top() + 3);
  }
  [[nodiscard]] QString Status() { return window->statusPanel(0)->text(); }

  std::string other;
};

TEST_F(CompareUiTest, TheDialogAsksHowToMatchThenForTheFile) {
  bool keyColumnFollowsTheChoice = false;
  ModalAnswerer answerer([&](QWidget* w) {
    QTimer::singleShot(0, w, [w, &keyColumnFollowsTheChoice] {
      if (auto* d = qobject_cast<CompareDialog*>(w)) {
        const bool disabledFirst = d->PositionButton->isChecked() && !d->KeyColumn->isEnabled();
        d->KeyButton->setChecked(true);
        keyColumnFollowsTheChoice =
            disabledFirst && d->KeyColumn->isEnabled() && d->KeyColumn->maximum() == 2;
        d->accept();
      } else {
        w->close();
      }
    });
  });
  Action("CompareWith1")->trigger();
  ASSERT_EQ(answerer.seen.size(), 2u);
  EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Compare with"));
  EXPECT_EQ(answerer.seen[1].title, QStringLiteral("Open"));
  EXPECT_TRUE(keyColumnFollowsTheChoice);
  EXPECT_FALSE(core().compare.comparison.has_value());
}

TEST_F(CompareUiTest, DifferencesAreShadedWithTheOtherValueAsTooltip) {
  ASSERT_TRUE(core().compare.CompareWithFile(other, {}));
  EXPECT_EQ(Status(), QStringLiteral("1 records differ, 1 only here, 0 only there"));
  EXPECT_EQ(Background(1, 2), kChangedShade);
  EXPECT_EQ(Background(2, 3), kOnlyHereShade);
  EXPECT_EQ(Background(2, 2), grid().palette().color(QPalette::Base));

  QTest::mouseMove(viewport(), Center(1, 2));
  const QPoint pos = Center(1, 2);
  QHelpEvent help(QEvent::ToolTip, pos, viewport()->mapToGlobal(pos));
  QCoreApplication::sendEvent(viewport(), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("other: 175"));

  Action("StopComparing1")->trigger();
  EXPECT_EQ(Background(1, 2), grid().palette().color(QPalette::Base));
}

TEST_F(CompareUiTest, KeysMoveToTheDifferenceAndTakeTheOtherValue) {
  ASSERT_TRUE(core().compare.CompareWithFile(other, {}));
  model().MakeCurrent({2, 2});
  QTest::keyClick(window.get(), Qt::Key_F7);
  EXPECT_EQ(model().Col(), 1);
  EXPECT_EQ(model().Row(), 2);
  EXPECT_EQ(Status(), QStringLiteral("Search wrapped"));
  QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(model().CellText(1, 2), "175");
  EXPECT_EQ(Status(), QStringLiteral("0 records differ, 1 only here, 0 only there"));
  QTest::keyClick(window.get(), Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(model().Row(), 2);
}

TEST_F(CompareUiTest, TheEditMenuEnablesItsItemsOnlyWhileComparing) {
  ModalAnswerer answerer;  // the menu's handler may say that the clipboard holds no text
  auto* edit = window->findChild<QMenu*>(QStringLiteral("Edit1"));
  emit edit->aboutToShow();
  EXPECT_FALSE(Action("NextDifference1")->isEnabled());
  ASSERT_TRUE(core().compare.CompareWithFile(other, {}));
  emit edit->aboutToShow();
  EXPECT_TRUE(Action("NextDifference1")->isEnabled());
  EXPECT_TRUE(Action("StopComparing1")->isEnabled());
}

}  // namespace
}  // namespace recedit::testing
