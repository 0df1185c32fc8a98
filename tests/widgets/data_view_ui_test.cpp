/*
 * Tests what the window offers around the grid: sorting, the statistics window with its chart, and
 * the pane with a record's bytes. Most tests share a small typed table that is marked as saved,
 * and act on the current column or row, which they set first. Charts are drawn offscreen and
 * searched for the bar colour. The pane's tests move the current cell in many ways, then hold the
 * painted bytes against ones built anew from the record's key.
 */
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

#include "app_settings.h"
#include "cell_store.h"
#include "formatted_codec.h"
#include "go_to_dialog.h"
#include "one_row_cache.h"
#include "record_bytes.h"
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
    ASSERT_TRUE(Resize(WritableDocument(core()), 2, 6));
    SetFieldDescs(WritableDocument(core()), {{2, FieldType::Unsigned}, {4, FieldType::Asciiz}});
    // The callback gets columns and records counted from 1, hence the r - 1 into the arrays. Key
    // 100 stands in records 1, 4 and 6 with the tags x, z and y, which lets a sort show what it
    // does with equal keys.
    FillCells(WritableDocument(core()), 2, 6, [](int c, int r) {
      static const char* keys[] = {"100", "1", "2", "100", "3", "100"};
      static const char* tags[] = {"x", "y", "x", "z", "x", "y"};
      return std::string(c == 1 ? keys[r - 1] : tags[r - 1]);
    });
    // Makes the typed table the saved state, so that undoing a sort can be expected to leave the
    // document unmodified.
    MarkSaved(WritableDocument(core()));
    Show();
  }
  QAction* Action(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
  QDockWidget* Pane() { return window->findChild<QDockWidget*>(QStringLiteral("RecordBytesPane")); }

  // Whether the chart, drawn offscreen, shows bar colour near the bottom of bar i's slot.
  static bool BarSeen(const QImage& image, const StatisticsChart& chart, std::size_t i) {
    // Scans one line of pixels just above the slot's bottom, where even a low bar has to show. The
    // colour must match exactly, so a blended edge pixel does not count.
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
  // The three records of key 100 come first and keep their order x, z, y, so the descending sort
  // is stable and not an ascending one reversed, which would give y, z, x.
  EXPECT_EQ(model().CellText(2, 1), "x");
  EXPECT_EQ(model().CellText(2, 2), "z");
  EXPECT_EQ(model().CellText(2, 3), "y");
  EXPECT_EQ(model().CellText(1, 6), "1");
  // Column 0 numbers the records from 0 by their place, so the sixth row reads 5 whichever record
  // has moved there.
  EXPECT_EQ(model().CellText(0, 6), "5");
  core().UndoRedo().Undo();
  EXPECT_EQ(model().CellText(1, 1), "100");
  EXPECT_EQ(model().CellText(2, 2), "y");
  EXPECT_FALSE(core().Content().Modified());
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
  // Three times 100, plus 1, 2 and 3, makes 306.
  EXPECT_TRUE(figures.contains(QStringLiteral("Sum: 306"))) << figures.toStdString();
  // Four distinct keys give four lines. Text column 0 holds how often a value occurs and column 1
  // the value, so 100 leads with 3.
  ASSERT_EQ(stats->Frequent->topLevelItemCount(), 4);
  EXPECT_EQ(stats->Frequent->topLevelItem(0)->text(0), QStringLiteral("3"));
  EXPECT_EQ(stats->Frequent->topLevelItem(0)->text(1), QStringLiteral("100"));

  // 1, 2, 3 fall in the first bins, 100 in the last; the bins between are empty.
  StatisticsChart& chart = *stats->Chart;
  const QImage image = chart.grab().toImage();
  ASSERT_EQ(chart.Counts().size(), kHistogramBins);
  // Checks every bin both ways: a bar where the count is not 0, and none where it is.
  for (std::size_t i = 0; i < kHistogramBins; ++i) {
    EXPECT_EQ(BarSeen(image, chart, i), chart.Counts()[i] != 0) << "bin " << i;
  }
  EXPECT_TRUE(BarSeen(image, chart, 0));
  EXPECT_TRUE(BarSeen(image, chart, kHistogramBins - 1));
  EXPECT_FALSE(BarSeen(image, chart, kHistogramBins / 2));
}

// A named time column: the window names it, the value axis shows times, the count axis counts.
TEST_F(DataViewWindow, AFormattedColumnsChartSpeaksItsFormat) {
  FieldDesc created{4, FieldType::Unsigned, "created"};
  const std::string_view time[] = {"time"};
  // The format is put on the local description first, and the document is then given the finished
  // description.
  SetDisplayFormat(created, time);
  // Replaces the fixture's table with one column of 3000 records.
  ASSERT_TRUE(Resize(WritableDocument(core()), 1, 3000));
  SetFieldDescs(WritableDocument(core()), {created});
  FillCells(WritableDocument(core()), 1, 3000, [](int, int r) {
    // Two times a day apart, so the middle label falls 12 hours after the first, at 08:48:39. The
    // earlier one occurs 2000 times and the later 1000, which takes the count axis to 2000 in
    // steps of 500.
    return r <= 2000 ? std::string("2024-12-17 20:48:39") : std::string("2024-12-18 20:48:39");
  });
  model().SetCol(1);
  window->Statistics1Click();
  StatisticsWindow* stats = window->statisticsWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(stats));
  EXPECT_TRUE(stats->Figures->text().contains(QStringLiteral("Column: 0 (created)")))
      << stats->Figures->text().toStdString();
  EXPECT_EQ(stats->Chart->Labels(), (QStringList{QStringLiteral("2024-12-17 20:48:39"),
                                                 QStringLiteral("2024-12-18 08:48:39"),
                                                 QStringLiteral("2024-12-18 20:48:39")}));
  EXPECT_EQ(stats->Chart->Ticks(), (std::vector<std::uint64_t>{0, 500, 1000, 1500, 2000}));
}

TEST_F(DataViewWindow, ATextColumnChartsItsFrequentValuesAndLeadsToThem) {
  model().SetCol(2);
  window->Statistics1Click();
  StatisticsWindow* stats = window->statisticsWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(stats));
  StatisticsChart& chart = *stats->Chart;
  // The tags x, y and z occur 3, 2 and 1 times.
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

  // The third line is z, which only record 4 has, so the double-click must lead to row 4 in the
  // charted column 2.
  QTreeWidgetItem* z = stats->Frequent->topLevelItem(2);
  ASSERT_EQ(z->text(1), QStringLiteral("z"));
  // The rectangle is in the viewport's coordinates, so the clicks go to the viewport and not to
  // the tree itself.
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
  // Changes a cell behind the open window. The old sum must stay until Refresh is clicked, then
  // become 306 - 100 + 7 = 213.
  SetCellText(WritableDocument(core()), 1, 1, "7");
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
  // A record is 2 + 4 = 6 bytes, so 5 is the last offset; the place of a sixth cell can be
  // computed but holds no byte.
  EXPECT_EQ(view->OffsetAt(view->HexCell(5).center()), 5);
  EXPECT_EQ(view->OffsetAt(view->HexCell(6).center()), -1);  // beyond the record
  QTest::keyClick(window.get(), Qt::Key_F9);
  EXPECT_TRUE(Pane()->isHidden());
}

// The bytes pane shows the record of the cell the status bar names, whatever moved it: a file
// opened from disk (far more records than the row cache holds) and the same texts typed.
enum class PaneTable { Opened, Typed };

// Bases are built in the order listed and destroyed in reverse, so OneRowCache is in place before
// the window fixture exists and outlasts it.
class BytesPaneFollowsTest : private OneRowCache,
                             public WindowTest,
                             public ::testing::WithParamInterface<PaneTable> {
 protected:
  // Lies far above the keys of the first table, 0 to 2999 at most, so bytes left over from it
  // cannot match a record of the second file.
  static constexpr std::uint32_t kSecondFileKeys = 50000;

  // Record key: the key, then a tag from it.
  static std::string RecordBytes(std::uint32_t key) {
    // Eight bytes, laid out as the test's two fields: a 4-byte key, then one letter filled up with
    // zeros. Key 27 gives 27 % 26 = 1, the letter b.
    return FileBytes()
        .U(key, 4)
        .Text(std::string(1, static_cast<char>('a' + key % 26)))
        .Zeros(3)
        .data;
  }
  static std::string FileOf(int records, std::uint32_t firstKey) {
    std::string bytes;
    for (int i = 0; i < records; ++i)
      bytes += RecordBytes(firstKey + static_cast<std::uint32_t>(i));
    return bytes;
  }

  // The status bar names record, and the pane paints the bytes of key's record.
  void ExpectPaneShows(int record, std::uint32_t key) {
    // The record number follows the colon in the first word of the status text, and counts from 0.
    const QString status = window->statusPanel(1)->text();
    EXPECT_EQ(status.section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 1),
              QString::number(record))
        << status.toStdString();
    // The grab below makes the view paint at once, so that Shown() tells of the present cell
    // without waiting for a repaint.
    RecordBytesView* view = window->recordBytesView();
    (void)view->grab();
    const std::vector<std::uint8_t>& shown = view->Shown().bytes;
    EXPECT_EQ(std::string(shown.begin(), shown.end()), RecordBytes(key)) << "record " << record;
  }

  void GoToRecord(int record) {
    // The answerer has to exist before GoTo1Click, as the dialog is answered while that call runs.
    // Any other dialog is closed, so that the test cannot hang on it.
    ModalAnswerer answerer([record](QWidget* w) {
      auto* dialog = qobject_cast<GoToDialog*>(w);
      if (!dialog) {
        w->close();
        return;
      }
      dialog->Edit1->setText(QString::number(record));
      QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    });
    window->GoTo1Click();
  }
};

TEST_P(BytesPaneFollowsTest, ThePaneShowsTheRecordTheStatusBarNames) {
  const bool opened = GetParam() == PaneTable::Opened;
  const int records = opened ? 3000 : 40;
  // Keys equal the record numbers from 0 to last in both tables, so an expected key can be worked
  // out from the record alone.
  const int last = records - 1;
  SetFieldDescs(WritableDocument(core()), {{4, FieldType::Unsigned}, {4, FieldType::Asciiz}});
  if (opened) {
    WriteFile((dir / "keys.bin").string(), FileOf(records, 0));
    ASSERT_TRUE(core().Files().Open((dir / "keys.bin").string()));
  } else {
    ASSERT_TRUE(Resize(WritableDocument(core()), 2, static_cast<std::size_t>(records)));
    FillCells(WritableDocument(core()), 2, records, [](int c, int r) {
      const auto key = static_cast<std::uint32_t>(r - 1);
      return c == 1 ? std::to_string(key) : std::string(1, static_cast<char>('a' + key % 26));
    });
    MarkSaved(WritableDocument(core()));
  }
  Show();
  window->RecordBytes1Click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->recordBytesView()->isVisible(); }));

  // Grid rows count from 1 below the heading and the status bar from 0, so row 5 is record 4 with
  // key 4.
  model().SetRow(5);
  ExpectPaneShows(4, 4);
  // A column's header: the status names the first record, the grid's current cell is the last.
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, Center(1, 0));
  ASSERT_EQ(model().Selection(), (GridRect{1, 0, 1, records}));
  ExpectPaneShows(0, 0);
  // From the first row, the column's header steps to the last.
  model().SetRow(1);
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, Center(1, 0));
  ExpectPaneShows(last, static_cast<std::uint32_t>(last));
  // The table's corner.
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, Center(0, 0));
  ExpectPaneShows(0, 0);

  // Row 3 is record 2. The sort puts key last - 2 there while the current cell stays, so the pane
  // has to change its bytes without a move: 2997 for the opened file, 37 for the typed table.
  model().MakeCurrent({1, 3});
  window->findChild<QAction*>(QStringLiteral("SortDescending1"))->trigger();
  ASSERT_EQ(model().CellText(1, 1), std::to_string(last));
  ExpectPaneShows(2, static_cast<std::uint32_t>(last - 2));
  // Undo selects the records it put back, the current cell at their far corner.
  core().UndoRedo().Undo();
  ASSERT_EQ(model().CellText(1, 1), "0");
  ExpectPaneShows(last, static_cast<std::uint32_t>(last));

  // A jump close to the end, to record 2992 or 32, far from the rows at the top.
  GoToRecord(last - 7);
  ExpectPaneShows(last - 7, static_cast<std::uint32_t>(last - 7));

  QTest::mouseClick(viewport(), Qt::LeftButton, {}, Center(1, 0));
  // The new file has 100 records, fewer than the 3000 of the opened one, so an old position may
  // lie past its end; the pane must go to the first record.
  WriteFile((dir / "second.bin").string(), FileOf(100, kSecondFileKeys));
  ASSERT_TRUE(core().Files().Open((dir / "second.bin").string()));
  ExpectPaneShows(0, kSecondFileKeys);
}

INSTANTIATE_TEST_SUITE_P(Tables, BytesPaneFollowsTest,
                         ::testing::Values(PaneTable::Opened, PaneTable::Typed),
                         [](const auto& info) {
                           return std::string(info.param == PaneTable::Opened ? "Opened" : "Typed");
                         });

TEST_F(DataViewWindow, TheBytesPaneIsKeptShownForTheNextRun) {
  window->RecordBytes1Click();
  SaveWindowGeometry(*window);
  TForm1 next((dir / "recedit").string(), {});
  RestoreWindowGeometry(next);
  // Asks isHidden() and not isVisible(), since the latter also needs the window around the pane to
  // be shown, and the test does not show this one.
  EXPECT_FALSE(next.findChild<QDockWidget*>(QStringLiteral("RecordBytesPane"))->isHidden());
  // The second click hides the pane again. Saving both states shows that the setting is followed,
  // where a pane that starts the same way each time would fail one of them.
  window->RecordBytes1Click();
  SaveWindowGeometry(*window);
  TForm1 last((dir / "recedit").string(), {});
  RestoreWindowGeometry(last);
  EXPECT_TRUE(last.findChild<QDockWidget*>(QStringLiteral("RecordBytesPane"))->isHidden());
}

}  // namespace
}  // namespace recedit::testing
