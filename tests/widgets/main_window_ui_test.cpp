/*
 * Drives the main window through its menus, keys, mouse and paint events, then checks the grid
 * model, the document and the status panels. Typically a test shows the window, writes cells
 * straight into the document, acts as a user would and reads the model back. Grid positions give
 * the column first and count the headers as 0, while field indices leave the header out, so grid
 * column 2 is field 1. A ModalAnswerer has to exist before the step that raises a box, which would
 * otherwise wait for an answer. Startup files go to the window's constructor, because the first
 * paint opens them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "grid_selection.h"
#include "record_bytes_pane.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, StartsAsTheProgramWithAFiveByFiveTable) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Binary record editor"));
  // Both counts include the header, so five columns and five records give 6 and 6.
  EXPECT_EQ(model().ColCount(), 6);
  EXPECT_EQ(model().RowCount(), 6);
  for (int i = 1; i <= 5; ++i) {
    // Headers number from 0 while grid indices of data start at 1: row 1 and column 1 both show
    // "0".
    EXPECT_EQ(model().CellText(i, 0), std::to_string(i - 1));
    EXPECT_EQ(model().CellText(0, i), std::to_string(i - 1));
  }
  // The position is column, then record, both counted from 0, so "0:0" is grid cell (1, 1); the
  // type and size are those of its column.
  EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("0:0 ASCIIZ string 32 byte(s)"));
  EXPECT_EQ(window->statusPanel(0)->text(), QString());
  EXPECT_FALSE(window->statusBar()->isSizeGripEnabled());
  EXPECT_FALSE(core().Content().Modified());
}

// One expected menu entry. The name is the object name, which the other tests use to find the
// action, and the caption keeps its ampersand.
struct ItemRow {
  const char* name;
  const char* caption;  // null: separator
  // Compared with the portable text of the key sequence; empty for an item without a shortcut.
  const char* shortcut;
};
// One expected menu with its items in display order, since the test compares them by position.
struct MenuRow {
  const char* name;
  const char* caption;
  std::vector<ItemRow> items;
};

// Walks the menu bar and the expected table side by side, so an item that is added, dropped or
// moved fails here until the table follows.
TEST_F(MainWindowTest, MenusHaveTheirCaptionsOrderAndShortcuts) {
  const std::vector<MenuRow> expected = {
      {"File1",
       "&File",
       {{"Format1", "&Format...", ""},
        {"N1", nullptr, ""},
        {"Open1", "&Open...", "Ctrl+O"},
        {"Saveas1", "&Save as...", "Ctrl+S"},
        {"Save1", "Sa&ve", ""},
        {"CompareWith1", "Co&mpare with...", ""},
        {"Recent1", "&Recent files", ""}}},
      {"Edit1",
       "&Edit",
       {{"Undo1", "&Undo", "Ctrl+Z"},
        {"Redo1", "&Redo", "Ctrl+Y"},
        {"N2", nullptr, ""},
        {"Cut1", "C&ut", "Ctrl+X"},
        {"Copy1", "&Copy", "Ctrl+C"},
        {"Paste1", "&Paste", "Ctrl+V"},
        {"Clear1", "C&lear", "Ctrl+Del"},
        {"N3", nullptr, ""},
        {"Find1", "&Find...", "Ctrl+F"},
        {"Replace1", "R&eplace...", "Ctrl+H"},
        {"GoTo1", "&Go to record...", "Ctrl+G"},
        {"N4", nullptr, ""},
        {"NextDifference1", "&Next difference", "F7"},
        {"PreviousDifference1", "Pre&vious difference", "Shift+F7"},
        {"TakeOther1", "Take &other value", "Ctrl+Shift+T"},
        {"InsertOther1", "&Insert records only there", ""},
        {"StopComparing1", "&Stop comparing", ""}}},
      {"Table1",
       "&Table",
       {{"Select3", "&Select", ""},
        {"Size1", "Size...", ""},
        {"LoadLayout1", "&Load layout...", "Ctrl+L"},
        {"SaveLayout1", "Save la&yout...", ""},
        {"GuessLayout1", "&Guess layout...", ""}}},
      {"Constructor1",
       "&Column",
       {{"Select2", "&Select", ""},
        {"Insert1", "&Insert", ""},
        {"Delete1", "&Delete", ""},
        {"Size2", "&Type...", "Ctrl+T"},
        {"DisplayAs1", "Dis&play as...", "Ctrl+D"},
        {"N4", nullptr, ""},
        {"SortAscending1", "Sort &ascending", ""},
        {"SortDescending1", "Sort descendin&g", ""},
        {"Statistics1", "Statisti&cs...", "Ctrl+I"}}},
      {"Row1",
       "&Row",
       {{"Select1", "&Select", ""}, {"Insert2", "&Insert", ""}, {"Delete2", "&Delete", ""}}},
      {"View1", "&View", {{"RecordBytes1", "Record &bytes", "F9"}}},
      {"About1", "&Help", {{"About2", "&About", ""}}},
  };
  const QList<QAction*> menus = window->menuBar()->actions();
  // The loop below indexes the menus by the positions of the expected table, so a differing count
  // has to end the test before an index runs out of range.
  ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
  for (std::size_t m = 0; m < expected.size(); ++m) {
    SCOPED_TRACE(expected[m].name);
    QMenu* menu = menus[static_cast<qsizetype>(m)]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QLatin1String(expected[m].name));
    EXPECT_EQ(menu->title(), QLatin1String(expected[m].caption));
    // Looking the name up from the window must lead to this same menu, because other tests reach
    // menus and actions through findChild.
    EXPECT_EQ(window->findChild<QMenu*>(QLatin1String(expected[m].name)), menu);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[m].items.size()));
    for (std::size_t i = 0; i < expected[m].items.size(); ++i) {
      const ItemRow& row = expected[m].items[i];
      SCOPED_TRACE(row.name);
      QAction* item = items[static_cast<qsizetype>(i)];
      EXPECT_EQ(item->objectName(), QLatin1String(row.name));
      EXPECT_EQ(item->isSeparator(), row.caption == nullptr);
      // Separators have no caption or shortcut to compare. Their names also repeat, N4 being in
      // both Edit1 and Constructor1, so the lookup by name at the end of the loop could not
      // identify them.
      if (!row.caption) continue;
      EXPECT_EQ(item->text(), QLatin1String(row.caption));
      EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText), QLatin1String(row.shortcut));
      EXPECT_EQ(window->findChild<QAction*>(QLatin1String(row.name)), item);
    }
  }
}

TEST_F(MainWindowTest, FirstPaintOpensTheStartupFileOnce) {
  const std::string path = (dir / "start.bin").string();
  {
    // The inner block closes the stream, so the bytes are written out before the window reads
    // them. 160 bytes fill five 32-byte fields, and cell (1, 1) takes the first 32.
    std::ofstream out(path, std::ios::binary);
    out << std::string(160, 's');
  }
  window = std::make_unique<TForm1>((dir / "recedit").string(), std::vector<std::string>{path});
  // Constructing the window with a path does not open it yet; the flag changes with the first
  // paint.
  EXPECT_FALSE(core().StartupFileDone());
  Show();
  EXPECT_TRUE(core().StartupFileDone());
  ASSERT_EQ(model().Cell(1, 1), std::string(32, 's'));
  // The edit is a marker: opening the file again would bring the 32 letters back into this cell.
  SetCellText(WritableDocument(core()), 1, 1, "edited");
  // A later paint must not open the file again.
  viewport()->repaint();
  // Runs what the repaint may have queued, so that a delayed second opening would also show in the
  // check below.
  QCoreApplication::processEvents();
  EXPECT_EQ(model().Cell(1, 1), "edited");
}

TEST_F(MainWindowTest, FirstPaintOpensTheCommandLineFileAndReportsItsFailure) {
  window = std::make_unique<TForm1>((dir / "recedit").string(),
                                    std::vector<std::string>{(dir / "missing").string()});
  // Made before Show, because the first paint can raise the error box while Show is still running.
  ModalAnswerer answerer;
  Show();
  // The box may also come up after Show has returned, so the test waits for it instead of checking
  // at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.seen.empty(); }));
  EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Error"));
  // The argument was given without an extension, yet the message names the file with ".bin" added.
  EXPECT_TRUE(answerer.seen[0].text.contains(QStringLiteral("missing.bin")))
      << answerer.seen[0].text.toStdString();
  // A failed opening counts as done as well, and the window stays up.
  EXPECT_TRUE(core().StartupFileDone());
  EXPECT_TRUE(window->isVisible());
}

// Odd widths are included to pin down the rounding: 343 gives 171 and 1001 gives 500, by integer
// division.
TEST_F(MainWindowTest, StatusPanel0TakesHalfTheStatusBar) {
  Show();
  for (const int width : {343, 800, 1001}) {
    window->resize(width, 400);
    // The status bar gets its new width from the window's layout, possibly after resize returns,
    // so the test waits before it measures the panel.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->statusBar()->width() == width; }));
    EXPECT_EQ(window->statusPanel(0)->width(), window->statusBar()->width() / 2) << width;
  }
}

TEST_F(MainWindowTest, CloseAsksOnlyWhenModifiedAndCancelKeepsTheWindow) {
  Show();
  SetCellText(WritableDocument(core()), 1, 1, "x");
  {
    ModalAnswerer answerer(ModalAnswerer::Click(QMessageBox::Cancel));
    // close returns false when the window refuses the close event, which is how Cancel keeps it
    // open with the edit in place.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Question"));
    EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Data is modified. Save?"));
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Question);
  }
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(model().Cell(1, 1), "x");
  {
    // A new answerer starts with an empty list, so the single box counted below belongs to this
    // second close. No drops the change and lets the window go.
    ModalAnswerer answerer(ModalAnswerer::Click(QMessageBox::No));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(answerer.seen.size(), 1u);
  }
}

TEST_F(MainWindowTest, UnmodifiedWindowClosesWithoutAsking) {
  Show();
  // Serves as a recorder here: an empty list afterwards shows that no box came up.
  ModalAnswerer answerer;
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(answerer.seen.empty());
}

// The Column menu's handler decides its items when the menu opens, and again before a shortcut
// of one of them runs. The expected states are those of a single selected cell (all disabled) and
// of a whole selected column (all enabled).
TEST_F(MainWindowTest, ColumnMenuItemsFollowTheirHandlerWhenOpenedAndThroughShortcuts) {
  Show();
  auto* menu = window->findChild<QMenu*>(QStringLiteral("Constructor1"));
  auto* size2 = window->findChild<QAction*>(QStringLiteral("Size2"));
  const QStringList guarded = {QStringLiteral("Insert1"), QStringLiteral("Delete1"),
                               QStringLiteral("Size2")};
  // Writes the three flags that go with Insert1, Delete1 and Size2. The actions themselves change
  // when the menu's handler runs.
  const auto setMenus = [&](bool enabled) {
    core().Menus().insertColumns = core().Menus().deleteColumns = core().Menus().columnType =
        enabled;
  };

  setMenus(false);
  // Emitting the signal by hand runs the handler without popping up the menu.
  emit menu->aboutToShow();
  for (const QString& name : guarded) {
    EXPECT_FALSE(window->findChild<QAction*>(name)->isEnabled()) << name.toStdString();
  }
  // Select2 is not among the guarded items, so it stays enabled while the others are off.
  EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("Select2"))->isEnabled());
  emit menu->aboutToHide();
  // Closing the menu enables the items again. Qt does not deliver a shortcut to a disabled action,
  // so one left disabled would ignore its key even after the selection had changed.
  for (const QString& name : guarded) {
    EXPECT_TRUE(window->findChild<QAction*>(name)->isEnabled()) << name.toStdString();
  }

  ModalAnswerer answerer;  // closes the dialog Ctrl+T opens
  QSignalSpy triggered(size2, &QAction::triggered);
  QTest::keyClick(&grid(), Qt::Key_T, Qt::ControlModifier);
  // The key was refused by the check made before the command, not by a disabled action, which is
  // why the action still reads as enabled.
  EXPECT_EQ(triggered.count(), 0);
  EXPECT_TRUE(size2->isEnabled());

  setMenus(true);
  // Selects column 1 from header row 0 to the last row, the whole-column state that goes with the
  // enabled flags.
  model().SetSelection({1, 0, 1, model().RowCount() - 1});
  QTest::keyClick(&grid(), Qt::Key_T, Qt::ControlModifier);
  // The spy counts across both key presses, so 1 means that the second one alone got through.
  EXPECT_EQ(triggered.count(), 1);
}

// Each menu item that opens no dialog reaches its command: the item is triggered as a click
// would trigger it, on a table set up for the command.
TEST_F(MainWindowTest, MenuItemsReachTheirCommands) {
  // One menu item with its preparation and its check. The check receives the column and row counts
  // taken after setUp and just before the trigger, so it can express growth or shrinkage relative
  // to them.
  struct ItemCase {
    const char* item;
    std::function<void()> setUp;
    std::function<void(int cols, int rows)> check;
  };
  // Captures this rather than the model, because the loop below builds a new window for each case.
  const auto cell = [this] { return model().CellText(1, 1); };
  // Writes the cell through the document and then selects just that cell, which is what the
  // clipboard commands act on.
  const auto text = [this](const char* t) {
    SetCellText(WritableDocument(core()), 1, 1, t);
    model().SetSelection({1, 1, 1, 1});
  };
  const std::string saved = (dir / "saved.bin").string();
  const std::vector<ItemCase> cases = {
      {"Select1",
       [this] {
         model().MakeCurrent({2, 3});
       },
       [this](int cols, int) {
         // The rectangle reads left, top, right, bottom. A selected row includes its header cell:
         // with 6 columns this is {0, 3, 5, 3}.
         EXPECT_EQ(model().Selection(), (GridRect{0, 3, cols - 1, 3}));
       }},
      {"Select2",
       [this] {
         model().MakeCurrent({2, 3});
       },
       [this](int, int rows) {
         EXPECT_EQ(model().Selection(), (GridRect{2, 0, 2, rows - 1}));
       }},
      {"Select3", [] {},
       [this](int cols, int rows) {
         // Selecting the table leaves both headers out, unlike selecting a row or a column: with 6
         // by 6 it is {1, 1, 5, 5}.
         EXPECT_EQ(model().Selection(), (GridRect{1, 1, cols - 1, rows - 1}));
       }},
      {"Insert1", [this] { SelectWholeColumns(model(), 2, 2); },
       [this](int cols, int) { EXPECT_EQ(model().ColCount(), cols + 1); }},
      {"Delete1", [this] { SelectWholeColumns(model(), 2, 2); },
       [this](int cols, int) { EXPECT_EQ(model().ColCount(), cols - 1); }},
      {"Insert2", [this] { SelectWholeRows(model(), 2, 2); },
       [this](int, int rows) { EXPECT_EQ(model().RowCount(), rows + 1); }},
      {"Delete2", [this] { SelectWholeRows(model(), 2, 2); },
       [this](int, int rows) { EXPECT_EQ(model().RowCount(), rows - 1); }},
      {"Copy1", [&] { text("a"); },
       [&](int, int) {
         EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a"));
         EXPECT_EQ(cell(), "a");
       }},
      {"Cut1", [&] { text("a"); },
       [&](int, int) {
         EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a"));
         EXPECT_EQ(cell(), "");
       }},
      {"Paste1",
       [&] {
         text("a");
         QGuiApplication::clipboard()->setText(QStringLiteral("p"));
       },
       [&](int, int) { EXPECT_EQ(cell(), "p"); }},
      {"Clear1", [&] { text("a"); }, [&](int, int) { EXPECT_EQ(cell(), ""); }},
      {"Undo1",
       [&] {
         text("a");
         // Clearing the cell is the step to be undone, so the undo has to bring "a" back.
         core().Clipboard().Clear();
       },
       [&](int, int) { EXPECT_EQ(cell(), "a"); }},
      {"Redo1",
       [&] {
         text("a");
         core().Clipboard().Clear();
         // Undoing here leaves the clearing as the step to redo: the cell holds "a" before the
         // trigger and is empty after it.
         core().UndoRedo().Undo();
       },
       [&](int, int) { EXPECT_EQ(cell(), ""); }},
      {"Save1",
       [&] {
         // Saving first gives the document a file name, so the command can write without asking
         // for one. The edit that follows makes the document modified again, so the check sees the
         // effect of Save1.
         ASSERT_TRUE(core().Files().SaveTo(saved));
         text("a");
       },
       [&](int, int) {
         EXPECT_FALSE(core().Content().Modified());
         EXPECT_EQ(core().Content().FileName(), saved);
       }},
      {"SortAscending1", [&] { text("b"); },
       [&](int, int rows) {
         // Empty cells sort before text, so the one "b" moves from the first record to the last.
         EXPECT_EQ(cell(), "");
         EXPECT_EQ(model().CellText(1, rows - 1), "b");
       }},
      {"SortDescending1",
       [&] {
         text("a");
         // With "a" in the first record and "b" in the second, descending order has to bring "b"
         // to the top.
         SetCellText(WritableDocument(core()), 1, 2, "b");
       },
       [&](int, int) { EXPECT_EQ(cell(), "b"); }},
      {"RecordBytes1", [] {},
       [this](int, int) { EXPECT_TRUE(window->recordBytesView()->isVisible()); }},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.item);
    // A fresh window for each case keeps one command's edits, selection and table size from
    // reaching the next.
    window = std::make_unique<TForm1>((dir / "recedit").string(), std::vector<std::string>{});
    Show();
    c.setUp();
    const int cols = model().ColCount();
    const int rows = model().RowCount();
    window->findChild<QAction*>(QLatin1String(c.item))->trigger();
    c.check(cols, rows);
  }
}

// A user's way through whole columns: a header click selects the column, the Insert key inserts
// one before it, and dragging a header carries the column's type along.
TEST_F(MainWindowTest, HeaderClicksTheInsertKeyAndHeaderDragsWorkOnWholeColumns) {
  Show();
  grid().setFocus();
  // Field 1 is grid column 2, the one clicked below. Its type differs from its neighbours' so that
  // it can be followed through the insertion and the drag.
  SetFieldDesc(WritableDocument(core()), 1, {4, FieldType::Unsigned});
  // Each record of the column holds its own grid row number, which shows later whether the values
  // travelled with the column.
  for (int r = 1; r <= 5; ++r) SetCellText(WritableDocument(core()), 2, r, std::to_string(r));
  MarkSaved(WritableDocument(core()));

  QTest::mouseClick(viewport(), Qt::LeftButton, {}, Center(2, 0));
  EXPECT_EQ(model().Selection(), (GridRect{2, 0, 2, 5}));

  QTest::keyClick(&grid(), Qt::Key_Insert);
  ASSERT_EQ(model().ColCount(), 7);
  // The new column takes the clicked position with the 32-byte string type, and the unsigned
  // column moves on to field 2, grid column 3.
  EXPECT_EQ(core().Content().Fields()[1], (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_EQ(core().Content().Fields()[2], (FieldDesc{4, FieldType::Unsigned}));
  EXPECT_EQ(model().CellText(2, 1), "");
  EXPECT_EQ(model().CellText(3, 1), "1");
  // Headers are numbered by position, so the added sixth column shows "5".
  EXPECT_EQ(model().CellText(6, 0), "5");

  const QPoint from = Center(3, 0);
  const QPoint to = Center(5, 0);
  QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
  // The drag passes a midpoint, so the grid gets a move on the way as well as one on the target
  // header.
  QTest::mouseMove(viewport(), (from + to) / 2);
  QTest::mouseMove(viewport(), to);
  QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
  EXPECT_EQ(core().Content().Fields()[4], (FieldDesc{4, FieldType::Unsigned}));
  // Moving column 3 to 5 shifts the two columns in between one place left, so a string column now
  // stands at field 2.
  EXPECT_EQ(core().Content().Fields()[2], (FieldDesc{32, FieldType::Asciiz}));
  EXPECT_EQ(model().CellText(5, 5), "5");
  // The header text stays with the position and does not travel with the dragged column.
  EXPECT_EQ(model().CellText(3, 0), "2");
  EXPECT_EQ(model().Selection(), (GridRect{5, 0, 5, 5}));
  EXPECT_TRUE(core().Content().Modified());
  // Grid column 5 is reported as 4, and the first record as 0.
  EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("4:0 Unsigned integer 4 byte(s)"));
}

// Only Paste looks at the clipboard. Without text on it, Ctrl+Delete, Ctrl+Z, Ctrl+Y and Ctrl+C
// work and the Edit menu opens, none of them with a box; Paste is disabled and Ctrl+V changes
// nothing.
TEST_F(MainWindowTest, WithoutClipboardTextOnlyPasteIsRefusedAndNothingSaysSo) {
  Show();
  grid().setFocus();
  SetCellText(WritableDocument(core()), 1, 1, "a");
  // Makes the state holding "a" the saved one, so that undoing back to it must read as unmodified.
  MarkSaved(WritableDocument(core()));
  QGuiApplication::clipboard()->clear();
  ModalAnswerer boxes;

  QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(model().CellText(1, 1), "");
  QTest::keyClick(&grid(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(model().CellText(1, 1), "a");
  QTest::keyClick(&grid(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(model().CellText(1, 1), "");
  QTest::keyClick(&grid(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(model().CellText(1, 1), "a");
  // Two edits and two undos end at the saved state, which clears the modified flag.
  EXPECT_FALSE(core().Content().Modified());

  auto* edit = window->findChild<QMenu*>(QStringLiteral("Edit1"));
  emit edit->aboutToShow();
  EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("Paste1"))->isEnabled());
  // The last key was an undo, so there is a step left to redo, whatever the clipboard holds.
  EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("Redo1"))->isEnabled());
  emit edit->aboutToHide();

  QTest::keyClick(&grid(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(model().CellText(1, 1), "a");
  EXPECT_FALSE(core().Content().Modified());
  QTest::keyClick(&grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a"));
  EXPECT_FALSE(model().EditorOpen());  // the grid's copy, not the in-place editor's
  EXPECT_TRUE(boxes.seen.empty());
}

}  // namespace
}  // namespace recedit::testing
