/*
 * Drives the editor's comparison with a second file through its dialog, shading, tooltip, keys and
 * menu, and checks the result against the command line's diff. The first fixture types a small
 * table and writes the other file to disk, so a test starts uncompared and has to begin the
 * comparison itself. The second writes two larger files under a layout; its test opens one before
 * comparing it with the other. There the editor's differences are put into diff's text form, so
 * that both can be checked as strings.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolTip>
#include <sstream>

#include "cli_run.h"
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
    ASSERT_TRUE(Resize(WritableDocument(core()), 2, 3));
    SetFieldDescs(WritableDocument(core()), kFields);
    const Rows here = {{"1", "a"}, {"150", "b"}, {"3", "c"}};
    for (int r = 0; r < 3; ++r) {
      // Cells count from 1, as row 0 and column 0 are headings: here[1][0], "150", goes to column
      // 1, row 2.
      for (int c = 0; c < 2; ++c) SetCellText(WritableDocument(core()), c + 1, r + 1, here[r][c]);
    }
    other = (dir / "other.bin").string();
    WriteFile(other, EncodedRecords(kFields, {{"1", "a"}, {"175", "b"}}));
    Show();
  }
  QAction* Action(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
  // Samples the drawn viewport 3 pixels in from the cell's top right corner, clear of its border.
  // The cell must be in view, and a glyph at that point would give the text's colour instead of
  // the shade.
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
    // The zero timer runs its lambda from the event loop, once the answerer has returned, and w as
    // its context drops the call if the dialog goes first.
    QTimer::singleShot(0, w, [w, &keyColumnFollowsTheChoice] {
      if (auto* d = qobject_cast<CompareDialog*>(w)) {
        // Read before the key button is checked, since that click changes the state: the column
        // box must start disabled, then be enabled with the table's 2 columns as its limit.
        const bool disabledFirst = d->PositionButton->isChecked() && !d->KeyColumn->isEnabled();
        d->KeyButton->setChecked(true);
        keyColumnFollowsTheChoice =
            disabledFirst && d->KeyColumn->isEnabled() && d->KeyColumn->maximum() == 2;
        d->accept();
      } else {
        // The second dialog, which asks for the file, is closed without a choice, so no comparison
        // may exist at the end.
        w->close();
      }
    });
  });
  Action("CompareWith1")->trigger();
  ASSERT_EQ(answerer.seen.size(), 2u);
  EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Compare with"));
  EXPECT_EQ(answerer.seen[1].title, QStringLiteral("Open"));
  EXPECT_TRUE(keyColumnFollowsTheChoice);
  EXPECT_FALSE(core().Compare().comparison.has_value());
}

TEST_F(CompareUiTest, DifferencesAreShadedWithTheOtherValueAsTooltip) {
  ASSERT_TRUE(core().Compare().CompareWithFile(other, {}));
  // Record 2 differs (150 against 175), record 3 has no partner, and the other file has no record
  // beyond these.
  EXPECT_EQ(Status(), QStringLiteral("1 records differ, 1 only here, 0 only there"));
  EXPECT_EQ(Background(1, 2), kChangedShade);
  EXPECT_EQ(Background(2, 3), kOnlyHereShade);
  // Shading goes by cell: "b" is the same in both files, so column 2 of the changed record keeps
  // the plain base colour.
  EXPECT_EQ(Background(2, 2), grid().palette().color(QPalette::Base));

  QTest::mouseMove(viewport(), Center(1, 2));
  const QPoint pos = Center(1, 2);
  // The help event is built and sent by hand, so the test need not wait for the hover delay. It
  // carries the position twice, in the viewport's and in the screen's coordinates.
  QHelpEvent help(QEvent::ToolTip, pos, viewport()->mapToGlobal(pos));
  QCoreApplication::sendEvent(viewport(), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("other: 175"));

  Action("StopComparing1")->trigger();
  EXPECT_EQ(Background(1, 2), grid().palette().color(QPalette::Base));
}

TEST_F(CompareUiTest, KeysMoveToTheDifferenceAndTakeTheOtherValue) {
  ASSERT_TRUE(core().Compare().CompareWithFile(other, {}));
  // Column 2 of record 2 lies just past the one changed cell, so the search has to go round to
  // reach column 1. Record 3, found only here, is not a stop on the way.
  model().MakeCurrent({2, 2});
  QTest::keyClick(window.get(), Qt::Key_F7);
  EXPECT_EQ(model().Col(), 1);
  EXPECT_EQ(model().Row(), 2);
  EXPECT_EQ(Status(), QStringLiteral("Search wrapped"));
  QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(model().CellText(1, 2), "175");
  EXPECT_EQ(Status(), QStringLiteral("0 records differ, 1 only here, 0 only there"));
  // No changed cell is left after the value was taken, so searching backwards must leave the
  // current row alone.
  QTest::keyClick(window.get(), Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(model().Row(), 2);
}

TEST_F(CompareUiTest, TheEditMenuEnablesItsItemsOnlyWhileComparing) {
  ModalAnswerer answerer;  // the menu's handler may say that the clipboard holds no text
  auto* edit = window->findChild<QMenu*>(QStringLiteral("Edit1"));
  // Emitting the signal runs the menu's handler without opening a popup. It is emitted again after
  // the comparison starts, because the items' state is brought up to date there.
  emit edit->aboutToShow();
  EXPECT_FALSE(Action("NextDifference1")->isEnabled());
  ASSERT_TRUE(core().Compare().CompareWithFile(other, {}));
  emit edit->aboutToShow();
  EXPECT_TRUE(Action("NextDifference1")->isEnabled());
  EXPECT_TRUE(Action("StopComparing1")->isEnabled());
}

// Two files of a layout with a header of its own and bytes after the last record, the editor
// against recedit-cli diff. Each file's header and leftover bytes differ, and two cells.
class LayoutCompareUiTest : public WindowTest {
 protected:
  static constexpr int kRecords = 12000;
  const std::vector<FieldDesc> fields = {{4, FieldType::Unsigned}, {8, FieldType::Asciiz}};

  void SetUp() override {
    WindowTest::SetUp();
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < kRecords; ++i) rows.push_back({std::to_string(i), "n" + std::to_string(i)});
    records = EncodedRecords(fields, rows);
    // The lists count from 0 and records from 1: these edits show up as record 18, column 2 and
    // record 9001, column 1.
    rows[17][1] = "other";
    rows[9000][0] = "4000000000";
    otherRecords = EncodedRecords(fields, rows);
    WriteFile(Path("items.layout"), "header 16\nid u4\nname s8\n");
    // Both headers are exactly 16 characters, as the layout says. The 3 and 5 bytes at the ends
    // are shorter than a record of 4 + 8 = 12 bytes, so they cannot pass for one more.
    WriteFile(Path("items.bin"), "SHOP header 0001" + records + "end");
    WriteFile(Path("other.bin"), "OTHER header 002" + otherRecords + "tail!");
    Show();
  }
  [[nodiscard]] std::string Path(const char* name) const { return (dir / name).string(); }

  // recedit-cli diff's lines for the two files.
  std::string CliDiff(const std::string& a, const std::string& b) {
    std::ostringstream out, err;
    const std::string output = Path("diff.txt");
    // O_TRUNC matters because the test runs diff twice into the same file: lines of the first run
    // would otherwise remain when the second writes nothing.
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    cli::CliIo io{out, err, 0, fd, dir.string() + "/", "0"};
    cliCode = cli::RunCli({"diff", a, b, "--layout", Path("items.layout")}, io);
    ::close(fd);
    return ReadFile(output);
  }
  // The editor's differences as diff writes them, the table's cells on the left.
  std::string EditorDiff() {
    // The comparison is an optional that is dereferenced unchecked, so call this only while one is
    // running.
    const TableComparison& c = *core().Compare().comparison;
    std::string lines;
    const int rows = model().RowCount() - 1;
    for (const GridCell& g : c.ChangedIn({1, 1, model().ColCount() - 1, rows})) {
      const std::string r = std::to_string(g.row);
      // The row is written twice because records are paired by position, which gives both sides
      // the same number.
      lines += "changed\t" + r + "\t" + r + "\t" + std::to_string(g.col) + "\t" +
               model().CellText(g.col, g.row) + "\t" + *c.OtherText(g.col, g.row) + "\n";
    }
    for (int r = 1; r <= rows; ++r) {
      if (c.OnlyHere(r)) lines += "only-a\t" + std::to_string(r) + "\n";
    }
    for (std::size_t i = 0; i < c.OnlyThere().size(); ++i) lines += "only-b\n";
    return lines;
  }
  QAction* Action(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }

  std::string records, otherRecords;
  int cliCode = -1;
};

TEST_F(LayoutCompareUiTest, TheEditorAndTheCliFindTheSameTwoCellsAndTakingThemWritesNoHeader) {
  {
    ModalAnswerer answerer;  // the warning of the bytes after the last record
    ASSERT_TRUE(core().Files().OpenWithLayout(Path("items.bin"), Path("items.layout"), {}));
    ASSERT_EQ(answerer.seen.size(), 1u);
  }
  ASSERT_EQ(model().RowCount() - 1, kRecords);
  ASSERT_TRUE(core().Compare().CompareWithFile(Path("other.bin"), {}));
  EXPECT_EQ(window->statusPanel(0)->text(),
            QStringLiteral("2 records differ, 0 only here, 0 only there"));
  const std::string cli = CliDiff(Path("items.bin"), Path("other.bin"));
  EXPECT_EQ(cliCode, 1);
  EXPECT_EQ(cli, "changed\t18\t18\t2\tn17\tother\nchanged\t9001\t9001\t1\t9000\t4000000000\n");
  EXPECT_EQ(EditorDiff(), cli);

  // Each difference in turn, its other value taken with the keys, then saved.
  window->activateWindow();  // the warning box had the keys
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // One round for each of the two differences: F7 moves to the next, Ctrl+Shift+T takes the other
  // file's value.
  for (int i = 0; i < 2; ++i) {
    QTest::keyClick(window.get(), Qt::Key_F7);
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  }
  EXPECT_EQ(window->statusPanel(0)->text(), QStringLiteral("The files hold the same records."));
  Action("Save1")->trigger();
  // Only the records become the other file's; the header and the 3 bytes at the end stay those of
  // items.bin. The diff below is then empty although headers and ends still differ.
  EXPECT_EQ(ReadFile(Path("items.bin")), "SHOP header 0001" + otherRecords + "end");
  EXPECT_EQ(CliDiff(Path("items.bin"), Path("other.bin")), "");
  EXPECT_EQ(cliCode, 0);
}

}  // namespace
}  // namespace recedit::testing
