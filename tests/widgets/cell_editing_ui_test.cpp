#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "grid_view.h"
#include "main_window.h"
#include "temp_dir.h"
#include "window_fixture.h"

namespace recedit {
namespace {

using testing::MarkSaved;
using testing::SetCellText;
using testing::SetFieldDesc;

class CellEditingUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<TForm1>((dir / "recedit").string(), std::vector<std::string>{});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override { window.reset(); }

  [[nodiscard]] EditorWindow& core() { return window->core(); }
  [[nodiscard]] QLineEdit* editor() { return window->grid()->editor(); }
  void MakeCurrent(int col, FieldType type, std::uint16_t length, const std::string& text) {
    SetFieldDesc(WritableDocument(core()), col - 1, {length, type});
    SetCellText(WritableDocument(core()), col, 1, text);
    core().Grid().SetRow(1);
    core().Grid().SetCol(col);
  }
  // One key at a time, letting the carets the form posts land in between, as they do in use.
  static void Type(QWidget* target, const char* keys) {
    for (; *keys; ++keys) {
      QTest::keyClick(target, *keys);
      QCoreApplication::processEvents();
    }
  }

  testing::TempDir temp_{"recedit-ui-cell"};
  const std::filesystem::path& dir = temp_.path;
  std::unique_ptr<TForm1> window;
};

TEST_F(CellEditingUiTest, RefusedKeysNeverReachTheInPlaceEditor) {
  // Unsigned, 2 bytes, holding "0": the first digit opens the editor and takes the zero's place,
  // a letter is dropped, and a digit past 65535 is refused.
  MakeCurrent(2, FieldType::Unsigned, 2, "0");
  Type(window->grid(), "6");
  ASSERT_TRUE(core().Grid().EditorOpen());
  ASSERT_TRUE(editor()->isVisible());
  Type(editor(), "5x536");
  EXPECT_EQ(editor()->text(), QStringLiteral("6553"));
  EXPECT_EQ(editor()->cursorPosition(), 4);
  EXPECT_EQ(core().Grid().Cell(2, 1), "6553");

  // A string of Length 3 takes two characters.
  MakeCurrent(3, FieldType::Asciiz, 3, "");
  core().Grid().ShowEditor();
  Type(editor(), "abc");
  EXPECT_EQ(editor()->text(), QStringLiteral("ab"));
  QTest::keyClick(editor(), Qt::Key_Backspace);
  Type(editor(), "zy");
  EXPECT_EQ(editor()->text(), QStringLiteral("az"));
  EXPECT_EQ(core().Grid().Cell(3, 1), "az");
  EXPECT_TRUE(core().Content().Modified());
}

// Keys typed into each newer type's column through the real editor: what is refused never shows,
// and hex letters show in upper case.
struct UiTyping {
  FieldType type;
  std::uint16_t length;
  const char* keys;
  const char* shown;
};

class NewTypeUiTest : public CellEditingUiTest, public ::testing::WithParamInterface<UiTyping> {};

TEST_P(NewTypeUiTest, TheEditorShowsOnlyWhatTheKeyFilterTakes) {
  const UiTyping& c = GetParam();
  MakeCurrent(2, c.type, c.length, "");
  core().Grid().ShowEditor();
  Type(editor(), c.keys);
  EXPECT_EQ(editor()->text(), QString::fromLatin1(c.shown));
  EXPECT_EQ(core().Grid().Cell(2, 1), c.shown);
  EXPECT_EQ(editor()->cursorPosition(), static_cast<int>(std::string_view(c.shown).size()));
}

INSTANTIATE_TEST_SUITE_P(Types, NewTypeUiTest,
                         ::testing::Values(UiTyping{FieldType::Signed, 2, "-3x27689", "-32768"},
                                           UiTyping{FieldType::UnsignedBE, 1, "-2a56", "25"},
                                           UiTyping{FieldType::SignedBE, 1, "1-27", "127"},
                                           UiTyping{FieldType::Float, 4, "-1.5e+3q", "-1.5e+3"},
                                           UiTyping{FieldType::FloatBE, 8,
                                                    "nan(0x7ff8000000000001)",
                                                    "nan(0x7ff8000000000001)"},
                                           UiTyping{FieldType::Hex, 2, "0a-bCd9", "0ABC"},
                                           UiTyping{FieldType::Unsigned, 2, "-12", "12"}));

// How the user selects in the editor that F2 opened, before typing.
enum class UiSelect { AsOpened, CtrlA, DoubleClick, ShiftLeft };

struct UiOverSelection {
  const char* name;
  FieldType type;
  std::uint16_t length;
  const char* start;
  UiSelect select;
  int lefts;  // Shift+Left presses from the end
  const char* selected;
  const char* keys;
  const char* shown;
};

class KeyOverSelectionUiTest : public CellEditingUiTest,
                               public ::testing::WithParamInterface<UiOverSelection> {};

TEST_P(KeyOverSelectionUiTest, TheKeysReplaceTheSelectionAndAreJudgedSo) {
  const UiOverSelection& c = GetParam();
  MakeCurrent(2, c.type, c.length, c.start);
  QTest::keyClick(window->grid(), Qt::Key_F2);
  ASSERT_TRUE(core().Grid().EditorOpen());
  switch (c.select) {
    case UiSelect::AsOpened:
      break;
    case UiSelect::CtrlA:
      QTest::keyClick(editor(), Qt::Key_End);
      // As a keyboard sends it: Ctrl+A types the control character 1, which nothing inserts.
      QTest::sendKeyEvent(QTest::Click, editor(), Qt::Key_A, QString(QChar(1)),
                          Qt::ControlModifier);
      break;
    case UiSelect::DoubleClick:
      // On the first character, where a word starts whatever the font.
      QTest::mouseDClick(editor(), Qt::LeftButton, {},
                         QPoint(editor()->fontMetrics().horizontalAdvance(QLatin1Char('A')),
                                editor()->height() / 2));
      break;
    case UiSelect::ShiftLeft:
      QTest::keyClick(editor(), Qt::Key_End);
      for (int i = 0; i < c.lefts; ++i) QTest::keyClick(editor(), Qt::Key_Left, Qt::ShiftModifier);
      break;
  }
  ASSERT_EQ(editor()->selectedText(), QString::fromLatin1(c.selected));
  Type(editor(), c.keys);
  EXPECT_EQ(editor()->text(), QString::fromLatin1(c.shown));
  EXPECT_EQ(core().Grid().Cell(2, 1), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyOverSelectionUiTest,
    ::testing::Values(UiOverSelection{"SignedCtrlA", FieldType::Signed, 2, "123", UiSelect::CtrlA,
                                      0, "123", "-300", "-300"},
                      UiOverSelection{"FloatAsOpened", FieldType::Float, 4, "1.5",
                                      UiSelect::AsOpened, 0, "1.5", "-2", "-2"},
                      UiOverSelection{"HexDoubleClick", FieldType::Hex, 2, "ABCD",
                                      UiSelect::DoubleClick, 0, "ABCD", "e", "E"},
                      UiOverSelection{"UnsignedDoubleClick", FieldType::Unsigned, 1, "255",
                                      UiSelect::DoubleClick, 0, "255", "7", "7"},
                      UiOverSelection{"UnsignedShiftLeft", FieldType::Unsigned, 1, "255",
                                      UiSelect::ShiftLeft, 2, "55", "3", "23"},
                      UiOverSelection{"SignedShiftLeft", FieldType::SignedBE, 1, "-12",
                                      UiSelect::ShiftLeft, 3, "-12", "-5", "-5"},
                      UiOverSelection{"StringCtrlA", FieldType::Asciiz, 5, "abcd", UiSelect::CtrlA,
                                      0, "abcd", "xy", "xy"}),
    [](const auto& info) { return std::string(info.param.name); });

// Enter ends the edit: the cell shows the value of what was typed so far.
TEST_F(CellEditingUiTest, EnterLeavesTheValueOfWhatWasTyped) {
  MakeCurrent(2, FieldType::Signed, 2, "5");
  MakeCurrent(3, FieldType::Float, 4, "5");
  core().Grid().SetCol(2);
  QTest::keyClick(window->grid(), Qt::Key_F2);
  Type(editor(), "-");
  QTest::keyClick(editor(), Qt::Key_Return);
  EXPECT_FALSE(core().Grid().EditorOpen());
  EXPECT_EQ(core().Grid().Cell(2, 1), "0");

  core().Grid().SetRow(1);
  core().Grid().SetCol(3);
  QTest::keyClick(window->grid(), Qt::Key_F2);
  Type(editor(), "1.5e");
  QTest::keyClick(editor(), Qt::Key_Return);
  EXPECT_EQ(core().Grid().Cell(3, 1), "1.5");
  EXPECT_EQ(core().Content().UndoName(), "typing");
}

// A digit past 2^64 - 1 cannot be parsed: its error is shown, the digit stays out, and the
// editor goes on taking keys.
TEST_F(CellEditingUiTest, AKeyFilterErrorIsShownAndEditingGoesOn) {
  MakeCurrent(2, FieldType::Unsigned, 8, "18446744073709551615");
  core().Grid().ShowEditor();
  editor()->end(false);
  testing::ModalAnswerer answerer;
  Type(editor(), "7");
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Error"));
  EXPECT_EQ(answerer.seen[0].text,
            QStringLiteral("'184467440737095516157' is not a valid integer value"));
  EXPECT_TRUE(core().Grid().EditorOpen());
  EXPECT_EQ(editor()->text(), QStringLiteral("18446744073709551615"));
  QTest::keyClick(editor(), Qt::Key_Backspace);
  Type(editor(), "4");
  EXPECT_EQ(core().Grid().Cell(2, 1), "18446744073709551614");
}

// Escape abandons the edit in a number column too, although the key filter drops it there.
TEST_F(CellEditingUiTest, EscapeRestoresAnUnsignedCell) {
  MakeCurrent(2, FieldType::Unsigned, 2, "12");
  QTest::keyClick(window->grid(), Qt::Key_F2);
  editor()->end(false);
  Type(editor(), "3");
  ASSERT_EQ(core().Grid().Cell(2, 1), "123");
  QTest::keyClick(editor(), Qt::Key_Escape);
  EXPECT_FALSE(core().Grid().EditorOpen());
  EXPECT_EQ(core().Grid().Cell(2, 1), "12");
}

}  // namespace
}  // namespace recedit
