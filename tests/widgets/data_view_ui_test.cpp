#include <gtest/gtest.h>

#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

#include "app_settings.h"
#include "record_bytes_pane.h"
#include "statistics_chart.h"
#include "statistics_window.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

// Six records: an unsigned key from two ranges with a gap between, a string tag.
class DataViewWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(Resize(core().document, 2, 6));
    SetFieldDescs(core().document, {{2, FieldType::Unsigned}, {4, FieldType::Asciiz}});
    FillCells(core().document, 2, 6, [](int c, int r) {
      static const char* keys[] = {"100", "1", "2", "100", "3", "100"};
      static const char* tags[] = {"x", "y", "x", "z", "x", "y"};
      return std::string(c == 1 ? keys[r - 1] : tags[r - 1]);
    });
    MarkSaved(core().document);
    Show();
  }
  QAction* Action(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
  QDockWidget* Pane() { return window->findChild<QDockWidget*>(QStringLiteral("RecordBytesPane")); }

  // Whether the chart, drawn offscreen, shows bar colour near the bottom of bar i's slot.
  static bool BarSeen(const QImage& image, const StatisticsChart& chart, std::size_t i) {
    const QRectF slot = chart.BarSlot(i);
    const int y = static_cast<int>(slot.bottom()) - 1;
    for (int x = static_cast<int>(slot.left()); x < static_cast<int>(slot.right()); ++x) {
      if (image.pixelColor(x, y) == StatisticsChart::kBarColor) return true;
    }
    return false;
  }
};

TEST_F(DataViewWindow, TheMenusCarryTheItems) {
  EXPECT_EQ(Action("SortAscending1")->text(), QStringLiteral("Sort &ascending"));
  EXPECT_EQ(Action("SortDescending1")->text(), QStringLiteral("Sort descendin&g"));
  EXPECT_EQ(Action("Statistics1")->text(), QStringLiteral("Statisti&cs..."));
  EXPECT_EQ(Action("Statistics1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
  EXPECT_EQ(Action("RecordBytes1")->text(), QStringLiteral("Record &bytes"));
  EXPECT_EQ(Action("RecordBytes1")->shortcut(), QKeySequence(Qt::Key_F9));
  EXPECT_EQ(window->findChild<QMenu*>(QStringLiteral("View1"))->title(), QStringLiteral("&View"));
}

TEST_F(DataViewWindow, SortDescendingMovesTheRecordsAndUndoBringsThemBack) {
  model().SetCol(1);
  Action("SortDescending1")->trigger();
  EXPECT_EQ(model().CellText(2, 1), "x");
  EXPECT_EQ(model().CellText(2, 2), "z");
  EXPECT_EQ(model().CellText(2, 3), "y");
  EXPECT_EQ(model().CellText(1, 6), "1");
  EXPECT_EQ(model().CellText(0, 6), "5");
  core().history.Undo();
  EXPECT_EQ(model().CellText(1, 1), "100");
  EXPECT_EQ(model().CellText(2, 2), "y");
  EXPECT_FALSE(core().document.Modified());
}

TEST_F(DataViewWindow, StatisticsShowBesideTheGridWithAHistogramOfTheNumbers) {
  model().SetCol(1);
  QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
  StatisticsWindow* stats = window->statisticsWindow();
  ASSERT_NE(stats, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(stats));
  EXPECT_EQ(stats->windowTitle(), QStringLiteral("Statistics"));
  EXPECT_FALSE(stats->isModal());
  const QString figures = stats->Figures->text();
  EXPECT_TRUE(figures.contains(QStringLiteral("Records: 6"))) << figures.toStdString();
  EXPECT_TRUE(figures.contains(QStringLiteral("Sum: 306"))) << figures.toStdString();
  ASSERT_EQ(stats->Frequent->topLevelItemCount(), 4);
  EXPECT_EQ(stats->Frequent->topLevelItem(0)->text(0), QStringLiteral("3"));
  EXPECT_EQ(stats->Frequent->topLevelItem(0)->text(1), QStringLiteral("100"));

  // 1, 2, 3 fall in the first bins, 100 in the last; the bins between are empty.
  StatisticsChart& chart = *stats->Chart;
  const QImage image = chart.grab().toImage();
  ASSERT_EQ(chart.Counts().size(), kHistogramBins);
  for (std::size_t i = 0; i < kHistogramBins; ++i) {
    EXPECT_EQ(BarSeen(image, chart, i), chart.Counts()[i] != 0) << "bin " << i;
  }
  EXPECT_TRUE(BarSeen(image, chart, 0));
  EXPECT_TRUE(BarSeen(image, chart, kHistogramBins - 1));
  EXPECT_FALSE(BarSeen(image, chart, kHistogramBins / 2));
}

TEST_F(DataViewWindow, ATextColumnChartsItsFrequentValuesAndLeadsToThem) {
  model().SetCol(2);
  window->Statistics1Click();
  StatisticsWindow* stats = window->statisticsWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(stats));
  StatisticsChart& chart = *stats->Chart;
  EXPECT_EQ(chart.Counts(), (std::vector<std::uint64_t>{3, 2, 1}));
  const QImage image = chart.grab().toImage();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(BarSeen(image, chart, i)) << i;
  // The bars stand in proportion: the tallest reaches higher than the shortest.
  const auto topOf = [&](std::size_t i) {
    const QRectF slot = chart.BarSlot(i);
    const int x = static_cast<int>(slot.center().x());
    int y = static_cast<int>(slot.bottom()) - 1;
    while (y > slot.top() && image.pixelColor(x, y - 1) == StatisticsChart::kBarColor) --y;
    return y;
  };
  EXPECT_LT(topOf(0), topOf(1));
  EXPECT_LT(topOf(1), topOf(2));

  QTreeWidgetItem* z = stats->Frequent->topLevelItem(2);
  ASSERT_EQ(z->text(1), QStringLiteral("z"));
  const QRect place = stats->Frequent->visualItemRect(z);
  // A double-click as a person makes it: a press and release, then the second press.
  QTest::mouseClick(stats->Frequent->viewport(), Qt::LeftButton, {}, place.center());
  QTest::mouseDClick(stats->Frequent->viewport(), Qt::LeftButton, {}, place.center());
  EXPECT_EQ(model().Row(), 4);
  EXPECT_EQ(model().Col(), 2);
}

TEST_F(DataViewWindow, RefreshComputesAnewOnlyWhenAsked) {
  model().SetCol(1);
  window->Statistics1Click();
  StatisticsWindow* stats = window->statisticsWindow();
  SetCellText(core().document, 1, 1, "7");
  EXPECT_TRUE(stats->Figures->text().contains(QStringLiteral("Sum: 306")));
  QTest::mouseClick(stats->Refresh1, Qt::LeftButton);
  EXPECT_TRUE(stats->Figures->text().contains(QStringLiteral("Sum: 213")))
      << stats->Figures->text().toStdString();
}

TEST_F(DataViewWindow, TheBytesPaneShowsTheRecordAndAClickPicksAField) {
  EXPECT_TRUE(Pane()->isHidden());
  QTest::keyClick(window.get(), Qt::Key_F9);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Pane()->isVisible(); }));
  EXPECT_TRUE(Action("RecordBytes1")->isChecked());
  model().SetCol(1);
  model().SetRow(2);
  RecordBytesView* view = window->recordBytesView();
  // Field 2 (the tag) starts at byte 2.
  QTest::mouseClick(view, Qt::LeftButton, {}, view->HexCell(3).center());
  EXPECT_EQ(model().Col(), 2);
  EXPECT_EQ(model().Row(), 2);
  EXPECT_EQ(view->OffsetAt(view->HexCell(5).center()), 5);
  EXPECT_EQ(view->OffsetAt(view->HexCell(6).center()), -1);  // beyond the record
  QTest::keyClick(window.get(), Qt::Key_F9);
  EXPECT_TRUE(Pane()->isHidden());
}

TEST_F(DataViewWindow, TheBytesPaneIsKeptShownForTheNextRun) {
  window->RecordBytes1Click();
  SaveWindowGeometry(*window);
  TForm1 next((dir / "recedit").string(), {});
  RestoreWindowGeometry(next);
  EXPECT_FALSE(next.findChild<QDockWidget*>(QStringLiteral("RecordBytesPane"))->isHidden());
  window->RecordBytes1Click();
  SaveWindowGeometry(*window);
  TForm1 last((dir / "recedit").string(), {});
  RestoreWindowGeometry(last);
  EXPECT_TRUE(last.findChild<QDockWidget*>(QStringLiteral("RecordBytesPane"))->isHidden());
}

}  // namespace
}  // namespace recedit::testing
