/*
 * Tests how the window deals with files from the desktop, namely saving, the recent files and
 * dropped files, and how it fits column widths and keeps its size. The fixture empties the stored
 * list of recent files, then offers helpers that write a one-record file, refresh the recent menu
 * and send a drag and drop. Stored settings outlive a window, so some tests read them back
 * directly or through a second window. The column tests build on the same fixture and compare
 * widths with the grid's own font metrics.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_settings.h"
#include "document_setup.h"
#include "recent_files.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class DesktopTest : public WindowTest {
 protected:
  void SetUp() override {
    // Comes before the base set-up, so that neither the window nor the test meets names that an
    // earlier test stored.
    StoreRecentFiles(RecentFiles());
    WindowTest::SetUp();
    Show();
  }

  // A file of one record of the start-up layout (five 32-byte texts) whose first cell is text.
  std::string RecordFile(const std::string& name, const std::string& text) {
    // Five texts of 32 bytes make 160. The replacement swaps as many bytes as it brings in, so the
    // size holds; a text over 32 bytes would run on into the second cell.
    std::string bytes(160, '\0');
    bytes.replace(0, text.size(), text);
    const std::string path = (dir / name).string();
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // its path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  QAction* Action(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
  QMenu* Menu(const char* name) { return window->findChild<QMenu*>(QLatin1String(name)); }
  // The recent files as the menu lists them when it opens.
  Names RecentMenu() {
    // Emitting the signal makes the menu bring its list up to date without a popup. The menu holds
    // other items too, such as the one that clears it, so the names are picked out by object name.
    emit Menu("Recent1")->aboutToShow();
    Names names;
    for (QAction* a : Menu("Recent1")->actions()) {
      if (a->objectName().startsWith(QStringLiteral("RecentFile"))) {
        names.push_back(a->text().toStdString());
      }
    }
    return names;
  }
  void Drop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    // As a drag from another program arrives: it enters, then drops.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    // The drop is only sent once the drag has been accepted. A failed ASSERT leaves this function
    // but not the test that called it.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
  }
};

TEST_F(DesktopTest, SaveIsEnabledWithACurrentFileAndWritesItWithoutADialog) {
  emit Menu("File1")->aboutToShow();
  EXPECT_FALSE(Action("Save1")->isEnabled());
  emit Menu("File1")->aboutToHide();

  const std::string path = RecordFile("a.bin", "old");
  ASSERT_TRUE(core().Files().Open(path));
  emit Menu("File1")->aboutToShow();
  EXPECT_TRUE(Action("Save1")->isEnabled());
  emit Menu("File1")->aboutToHide();

  SetCellText(WritableDocument(core()), 1, 1, "new");
  ModalAnswerer answerer;  // a dialog would be seen, and closed
  Action("Save1")->trigger();
  EXPECT_TRUE(answerer.seen.empty());
  std::ifstream in(path, std::ios::binary);
  // The length is given because a string made from the literal alone would end before the zero
  // byte. The new text takes the old one's place, with zero filling after it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).substr(0, 4),
            std::string("new\0", 4));
  EXPECT_FALSE(core().Content().Modified());
}

TEST_F(DesktopTest, RecentFilesListOpensAndSavesMostRecentFirst) {
  const std::string a = RecordFile("a.bin", "A");
  const std::string b = RecordFile("b.bin", "B");
  ASSERT_TRUE(core().Files().Open(a));
  ASSERT_TRUE(core().Files().Open(b));
  // Opening a.bin again must move it to the front without listing it twice; saving to c.bin then
  // puts that name first, which gives c, a, b.
  ASSERT_TRUE(core().Files().Open(a));
  const std::string c = (dir / "c.bin").string();
  {
    ModalAnswerer answerer;
    ASSERT_TRUE(core().Files().SaveTo(c));
  }
  EXPECT_EQ(RecentMenu(), (Names{c, a, b}));
  EXPECT_TRUE(Action("ClearRecent1")->isEnabled());
  // Kept for the next run.
  EXPECT_EQ(LoadRecentFiles().Paths(), (Names{c, a, b}));
}

TEST_F(DesktopTest, ChoosingARecentFileAsksTheSaveQuestionThenOpensIt) {
  const std::string a = RecordFile("a.bin", "from a");
  ASSERT_TRUE(core().Files().Open(a));
  SetCellText(WritableDocument(core()), 1, 1, "edited");
  MakeModified(WritableDocument(core()));
  // Called for its effect alone: it fills the menu, so that the action RecentFile0 exists and
  // stands for a.bin.
  RecentMenu();

  ModalAnswerer answerer(ModalAnswerer::Click(QMessageBox::No));
  Action("RecentFile0")->trigger();
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Data is modified. Save?"));
  // Answering No drops the edit, and opening the same file again brings its first cell back from
  // disk.
  EXPECT_EQ(model().Cell(1, 1), "from a");
}

TEST_F(DesktopTest, AMissingRecentFileIsReportedAndLeavesTheList) {
  const std::string a = RecordFile("a.bin", "A");
  const std::string gone = RecordFile("gone.bin", "G");
  ASSERT_TRUE(core().Files().Open(a));
  ASSERT_TRUE(core().Files().Open(gone));
  // Removed only after it was opened, so the list still leads with a name whose file is gone.
  fs::remove(gone);
  ASSERT_EQ(RecentMenu(), (Names{gone, a}));

  ModalAnswerer answerer;
  Action("RecentFile0")->trigger();
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(answerer.seen[0].text.contains(QString::fromStdString(gone)));
  EXPECT_EQ(RecentMenu(), Names{a});
}

TEST_F(DesktopTest, ClearListEmptiesIt) {
  ASSERT_TRUE(core().Files().Open(RecordFile("a.bin", "A")));
  RecentMenu();
  Action("ClearRecent1")->trigger();
  EXPECT_EQ(RecentMenu(), Names{});
  EXPECT_FALSE(Action("ClearRecent1")->isEnabled());
}

TEST_F(DesktopTest, DroppingFilesOpensTheFirst) {
  const std::string a = RecordFile("a.bin", "dropped");
  const std::string b = RecordFile("b.bin", "ignored");
  Drop({QUrl::fromLocalFile(QString::fromStdString(a)),
        QUrl::fromLocalFile(QString::fromStdString(b))});
  // Polls, so it does not matter whether the file is opened during the drop event or afterwards
  // from the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model().Cell(1, 1) == "dropped"; }));
  EXPECT_EQ(core().Content().FileName(), a);
  EXPECT_EQ(LoadRecentFiles().Paths(), Names{a});
}

TEST_F(DesktopTest, DroppingOnModifiedDataAsksFirstAndCancelKeepsIt) {
  const std::string a = RecordFile("a.bin", "dropped");
  SetCellText(WritableDocument(core()), 1, 1, "edited");
  MakeModified(WritableDocument(core()));
  ModalAnswerer answerer(ModalAnswerer::Click(QMessageBox::Cancel));
  Drop({QUrl::fromLocalFile(QString::fromStdString(a))});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.seen.empty(); }));
  // Lets pending events run after the question was answered, so that an opening still under way
  // would show before the cell is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Data is modified. Save?"));
  EXPECT_EQ(model().Cell(1, 1), "edited");
}

TEST(DroppedFileTest, TakesTheFirstLocalFile) {
  QMimeData data;
  // A web address stands first, so the result shows that it is passed over and not merely that the
  // first entry is taken.
  data.setUrls({QUrl(QStringLiteral("https://example.org/x.bin")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/first.bin")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/second.bin"))});
  EXPECT_EQ(TForm1::DroppedFile(data), std::string("/tmp/first.bin"));
  data.setUrls({QUrl(QStringLiteral("https://example.org/x.bin"))});
  EXPECT_EQ(TForm1::DroppedFile(data), std::nullopt);
  // Text that is not a list of files must give nothing as well.
  data.setText(QStringLiteral("just text"));
  data.setUrls({});
  EXPECT_EQ(TForm1::DroppedFile(data), std::nullopt);
}

class FitColumnTest : public DesktopTest {
 protected:
  // The width expected of a fitted column: the text's advance in the grid's font plus 6 pixels.
  [[nodiscard]] int Fitted(const QString& text) const {
    return window->grid()->fontMetrics().horizontalAdvance(text) + 6;
  }
  // Double-clicks the right border of column col in the header row.
  void DoubleClickBorder(int col) {
    // QRect::right() is the last pixel inside the cell, so one more lands on the border; 10 pixels
    // down is still in the heading row.
    const QRect header = grid().cellRect(col, 0);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, QPoint(header.right() + 1, 10));
  }
};

TEST_F(FitColumnTest, FitsTheWidestOfTheHeaderAndTheVisibleRows) {
  SetCellText(WritableDocument(core()), 2, 1, "short");
  SetCellText(WritableDocument(core()), 2, 3, "the widest visible text");
  DoubleClickBorder(2);
  EXPECT_EQ(grid().columnWidth(2), Fitted(QStringLiteral("the widest visible text")));
  EXPECT_FALSE(model().EditorOpen());

  // A wider header wins; rows out of view do not count.
  Resize(WritableDocument(core()), 5, 200);
  // Row 0 is the heading. Row 190 holds the widest text of all, so a fit that measured every row
  // would give another width.
  SetCellText(WritableDocument(core()), 2, 0, "a header wider than any text");
  SetCellText(WritableDocument(core()), 2, 190,
              "a text far below, out of view, wider than all the rest");
  DoubleClickBorder(2);
  EXPECT_EQ(grid().columnWidth(2), Fitted(QStringLiteral("a header wider than any text")));
}

TEST_F(FitColumnTest, UnsignedColumnFitsTheLargestValueItsFieldHolds) {
  // Fields count from 0 and grid columns from 1, so field 0 is column 1. The fit goes by the
  // field's size and not by the 7 in it: 8 bytes reach 2^64 - 1, and 1 byte reaches 255.
  SetFieldDesc(WritableDocument(core()), 0, {8, FieldType::Unsigned});
  SetCellText(WritableDocument(core()), 1, 1, "7");
  DoubleClickBorder(1);
  EXPECT_EQ(grid().columnWidth(1), Fitted(QStringLiteral("18446744073709551615")));
  SetFieldDesc(WritableDocument(core()), 0, {1, FieldType::Unsigned});
  DoubleClickBorder(1);
  EXPECT_EQ(grid().columnWidth(1), Fitted(QStringLiteral("255")));
}

TEST_F(FitColumnTest, FittedWidthStaysUntilTheBorderIsDragged) {
  SetCellText(WritableDocument(core()), 1, 1, "x");
  DoubleClickBorder(1);
  const int fitted = grid().columnWidth(1);
  SetCellText(WritableDocument(core()), 1, 2, "a much longer text than before");
  QCoreApplication::processEvents();
  EXPECT_EQ(grid().columnWidth(1), fitted);
  const QPoint border(grid().cellRect(1, 0).right() + 1, 10);
  // Pressing on the border and moving 40 pixels to the right must widen the column by exactly
  // those 40.
  QTest::mousePress(viewport(), Qt::LeftButton, {}, border);
  QTest::mouseMove(viewport(), border + QPoint(40, 0));
  QTest::mouseRelease(viewport(), Qt::LeftButton, {}, border + QPoint(40, 0));
  EXPECT_EQ(grid().columnWidth(1), fitted + 40);
}

TEST_F(DesktopTest, WindowGeometryIsKeptForTheNextRun) {
  window->resize(640, 480);
  QCoreApplication::processEvents();
  SaveWindowGeometry(*window);
  TForm1 next((dir / "recedit").string(), {});
  // Given another size first, so that 640 by 480 can only come from the restored setting.
  next.resize(800, 600);
  RestoreWindowGeometry(next);
  EXPECT_EQ(next.size(), QSize(640, 480));
}

}  // namespace
}  // namespace recedit::testing
