#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exception.h"
#include "field_desc_print.h"
#include "form_fixture.h"

namespace recedit::testing {
namespace {

// The in-place editor as a one-line edit box: its text, a selection [anchor, caret), keys that
// replace the selection, and carets posted by the form landing after the key.
class FakeEditor : public GridObserver {
 public:
  std::string text;
  std::size_t anchor = 0;
  std::size_t caret = 0;

  void GridChanged() override {}
  void ScrollIntoView(int, int) override {}
  void EditorShown(bool) override {}
  void EditorTextReplaced(std::string_view t) override {
    text = t;
    anchor = 0;
    caret = text.size();
  }

  void Insert(char ch) {
    const std::size_t from = std::min(anchor, caret), to = std::max(anchor, caret);
    if (ch == '\b') {
      if (from == to && from > 0) {
        text.erase(from - 1, 1);
        anchor = caret = from - 1;
        return;
      }
      text.erase(from, to - from);
      anchor = caret = from;
      return;
    }
    text.replace(from, to - from, 1, ch);
    anchor = caret = from + 1;
  }
  void PlaceCaret(std::size_t pos) { anchor = caret = std::min(pos, text.size()); }
  // A selection from anchor to the caret, either way round (Shift with Left selects backwards).
  void Select(std::size_t from, std::size_t to) {
    anchor = from;
    caret = to;
  }
  [[nodiscard]] int SelectionStart() const { return static_cast<int>(std::min(anchor, caret)); }
  [[nodiscard]] int SelectionEnd() const { return static_cast<int>(std::max(anchor, caret)); }
};

// Typed characters are keys the grid does not know, apart from Backspace.
GridKey KeyOf(char ch) { return ch == '\b' ? GridKey::Backspace : GridKey::Other; }

class CellEditingTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    form->Grid().SetObserver(&editor);
  }
  void TearDown() override {
    form->Grid().SetObserver(nullptr);
    FormTest::TearDown();
  }

  void Column(int col, FieldType type, std::uint16_t length) {
    SetFieldDesc(WritableDocument(*form), col - 1, {length, type});
  }
  // Opens the editor on (col, row) holding text, all selected, with Modified and beeps cleared.
  void Open(int col, int row, const std::string& text) {
    SetCellText(WritableDocument(*form), col, row, text);
    form->Grid().SetCol(col);
    form->Grid().SetRow(row);
    form->Grid().ShowEditor();
    MarkSaved(WritableDocument(*form));
    platform.beeps = 0;
    platform.postedCarets.clear();
  }
  // Types each character as the grid view does: the grid's key pipeline first, then the editor
  // when the grid lets it have the key, then the edit-text event for the changed text.
  void Type(const std::string& keys) {
    for (char ch : keys) {
      ShowSelection();
      const std::size_t posted = platform.postedCarets.size();
      if (!form->Grid().KeyPressed(KeyOf(ch), {}, ch, 10)) continue;
      editor.Insert(ch);
      if (platform.postedCarets.size() > posted) editor.PlaceCaret(platform.postedCarets.back());
      Changed();
    }
  }
  // Pastes into the editor, replacing all of its text.
  void Paste(const std::string& text) {
    editor.text = text;
    editor.PlaceCaret(text.size());
    Changed();
  }
  void Changed() {
    ShowSelection();
    const std::size_t posted = platform.postedCarets.size();
    form->Grid().EditorTextChanged(editor.text);
    if (platform.postedCarets.size() > posted) editor.PlaceCaret(platform.postedCarets.back());
  }
  // The platform reports the editor's selection as it stands.
  void ShowSelection() {
    platform.editorCaret = editor.SelectionEnd();
    platform.editorSelectionStart = editor.SelectionStart();
  }
  [[nodiscard]] std::string Cell(int col, int row) const { return form->Grid().CellText(col, row); }

  FakeEditor editor;
};

// Length, keys typed into an empty cell, the text left, the beeps.
struct StringTyping {
  std::uint16_t length;
  std::string keys;
  std::string text;
  int beeps;
};

TEST_F(CellEditingTest, StringColumnsTakeLengthMinusOneCharacters) {
  const StringTyping cases[] = {{1, "ab", "", 2},
                                {3, "abc", "ab", 1},
                                {5, "abcdefg", "abcd", 3},
                                {5, "abcdef\b\bxyz", "abxy", 3}};
  for (const StringTyping& c : cases) {
    SCOPED_TRACE(c.keys);
    Column(2, FieldType::Asciiz, c.length);
    Open(2, 3, "");
    Type(c.keys);
    EXPECT_EQ(Cell(2, 3), c.text);
    EXPECT_EQ(editor.text, c.text);
    EXPECT_EQ(platform.beeps, c.beeps);
    EXPECT_EQ(form->Content().Modified(), c.text != "");
  }
}

// Modified follows the text: a key that changes nothing leaves the table unmodified.
TEST_F(CellEditingTest, BackspacePassesAndModifiesOnlyWhatItChanges) {
  Column(1, FieldType::Asciiz, 1);
  Open(1, 1, "");
  Type("\b");
  EXPECT_FALSE(form->Content().Modified());
  EXPECT_EQ(platform.beeps, 0);
  Column(2, FieldType::Asciiz, 4);
  Open(2, 1, "ab");
  Type("\b");
  EXPECT_TRUE(form->Content().Modified());
}

TEST_F(CellEditingTest, ATextPastedIntoAStringEditorIsCutWithTheBeep) {
  Column(1, FieldType::Asciiz, 5);
  Open(1, 1, "");
  Paste("abcdefgh");
  EXPECT_EQ(Cell(1, 1), "abcd");
  EXPECT_EQ(editor.text, "abcd");
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(platform.postedCarets, (std::vector<int>{8}));
  EXPECT_TRUE(form->Content().Modified());

  Column(2, FieldType::Asciiz, 1);
  Open(2, 1, "");
  Paste("xyz");
  EXPECT_EQ(Cell(2, 1), "");
  EXPECT_EQ(platform.beeps, 1);
}

// A paste from the editor's own menu changes the cell without a key: the change must not be
// lost to a close without the save prompt.
TEST_F(CellEditingTest, AnEditorChangeWithoutAKeyRaisesModifiedAndClosingAloneDoesNot) {
  Column(1, FieldType::Asciiz, 32);
  Open(1, 1, "abc");
  form->Grid().HideEditor();
  EXPECT_FALSE(form->Content().Modified());
  Open(1, 1, "abc");
  Paste("hello");
  EXPECT_EQ(Cell(1, 1), "hello");
  EXPECT_TRUE(form->Content().Modified());
  EXPECT_EQ(platform.beeps, 0);
}

// A record file can bring in a string as long as the field itself.
TEST_F(CellEditingTest, AFullStringCellRefusesKeysAndIsCutWhenTheEditorCloses) {
  Column(1, FieldType::Asciiz, 5);
  Open(1, 1, "abcde");
  editor.PlaceCaret(5);
  Type("x");
  EXPECT_EQ(Cell(1, 1), "abcde");
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_FALSE(form->Content().Modified());
  form->Grid().HideEditor();
  EXPECT_EQ(Cell(1, 1), "abcd");
  EXPECT_EQ(platform.beeps, 2);
  EXPECT_TRUE(form->Content().Modified());
  EXPECT_TRUE(platform.postedCarets.empty());  // a closed editor has no caret to place
}

// Length, starting text, caret, digit typed, the text left, whether it beeped.
struct DigitTyping {
  std::uint16_t length;
  std::string start;
  std::size_t caret;
  char digit;
  std::string text;
  bool beep;
};

TEST_F(CellEditingTest, ADigitThatWouldExceedTheMaximumIsRefusedWithTheBeep) {
  const DigitTyping cases[] = {{1, "25", 2, '6', "25", true},
                               {1, "25", 2, '5', "255", false},
                               {1, "25", 0, '3', "25", true},
                               {1, "25", 0, '1', "125", false},
                               {2, "6553", 4, '6', "6553", true},
                               {2, "6553", 4, '5', "65535", false},
                               {4, "429496729", 9, '6', "429496729", true},
                               {8, "1844674407370955161", 19, '5', "18446744073709551615", false},
                               {3, "1", 1, '2', "12", false}};
  for (const DigitTyping& c : cases) {
    SCOPED_TRACE(c.start + " + " + c.digit);
    Column(3, FieldType::Unsigned, c.length);
    Open(3, 2, c.start);
    editor.PlaceCaret(c.caret);
    Type(std::string(1, c.digit));
    EXPECT_EQ(Cell(3, 2), c.text);
    EXPECT_EQ(editor.text, c.text);
    EXPECT_EQ(platform.beeps, c.beep ? 1 : 0);
    EXPECT_EQ(form->Content().Modified(), !c.beep);
  }
}

TEST_F(CellEditingTest, TypingTwoToTheThirtySecondIntoAFourByteColumnStopsAtTheLastDigit) {
  Column(1, FieldType::Unsigned, 4);
  Open(1, 1, "0");
  Type("4294967296");
  EXPECT_EQ(Cell(1, 1), "429496729");
  EXPECT_EQ(platform.beeps, 1);
}

TEST_F(CellEditingTest, UnsignedColumnsDropEverythingButDigitsAndBackspaceSilently) {
  Column(1, FieldType::Unsigned, 2);
  Open(1, 1, "12");
  for (char ch : std::string("a-+ \r\t\x1b.Z")) {
    SCOPED_TRACE(static_cast<int>(ch));
    EXPECT_FALSE(form->Input().KeyTyped(ch));
  }
  EXPECT_EQ(platform.beeps, 0);
  EXPECT_FALSE(form->Content().Modified());
  EXPECT_EQ(Cell(1, 1), "12");
  EXPECT_TRUE(form->Grid().EditorOpen());

  editor.PlaceCaret(2);
  Type("x1y");
  EXPECT_EQ(Cell(1, 1), "121");
  EXPECT_EQ(platform.beeps, 0);
}

TEST_F(CellEditingTest, EveryKeyIsLetThroughWhereNoRuleRefusesIt) {
  Column(1, FieldType::Asciiz, 32);
  Column(2, FieldType{7}, 4);  // no rule for an unknown type
  for (int col : {1, 2}) {
    for (char ch : std::string("\b\r\t\x1b")) {
      SCOPED_TRACE(static_cast<int>(ch));
      Open(col, 1, "");
      EXPECT_TRUE(form->Input().KeyTyped(ch));
    }
  }
}

TEST_F(CellEditingTest, AZeroCellTakesTheTypedDigitInItsPlaceWithTheCaretAfterIt) {
  Column(1, FieldType::Unsigned, 2);
  Open(1, 1, "0");
  Type("7");
  EXPECT_EQ(Cell(1, 1), "7");
  EXPECT_EQ(editor.caret, 1u);
  EXPECT_TRUE(form->Content().Modified());

  // Deleting every character leaves "0" with the caret where it was; the next digits then read
  // in the order they were typed, not with each one in front of the last.
  Type("\b");
  EXPECT_EQ(Cell(1, 1), "0");
  EXPECT_EQ(editor.text, "0");
  EXPECT_EQ(editor.caret, 0u);
  Type("53");
  EXPECT_EQ(Cell(1, 1), "53");
  EXPECT_EQ(editor.text, "53");
  EXPECT_EQ(platform.beeps, 0);
}

TEST_F(CellEditingTest, TypingIntoAZeroCellWithTheEditorClosedOpensItWithTheDigit) {
  Column(4, FieldType::Unsigned, 1);
  SetCellText(WritableDocument(*form), 4, 2, "0");
  form->Grid().SetCol(4);
  form->Grid().SetRow(2);
  Type("9");
  EXPECT_TRUE(form->Grid().EditorOpen());
  EXPECT_EQ(Cell(4, 2), "9");
  EXPECT_EQ(editor.text, "9");
}

// Pasted text, length, the text left, whether it beeped.
struct UnsignedPaste {
  std::string pasted;
  std::uint16_t length;
  std::string text;
  bool beep;
};

// A text that reaches the editor without the key filter (its own menu's paste) keeps only what
// typing could have given: the cell shows what the file gets.
TEST_F(CellEditingTest, APasteIntoAnUnsignedEditorKeepsWhatTypingCouldGive) {
  const UnsignedPaste cases[] = {{"007", 2, "7", false},
                                 {"000", 2, "0", false},
                                 {"", 2, "0", false},
                                 {"300", 1, "30", true},
                                 {"abc", 2, "0", true},
                                 {"-1", 1, "1", true},
                                 {"$F", 1, "0", true},
                                 {"0065536", 2, "6553", true},
                                 {"18446744073709551615", 3, "1844674", true},
                                 {"184467440737095516150000", 8, "18446744073709551615", true}};
  for (const UnsignedPaste& c : cases) {
    SCOPED_TRACE(c.pasted);
    Column(1, FieldType::Unsigned, c.length);
    Open(1, 1, "5");
    Paste(c.pasted);
    EXPECT_EQ(Cell(1, 1), c.text);
    EXPECT_EQ(editor.text, c.text);
    EXPECT_EQ(platform.beeps, c.beep ? 1 : 0);
    EXPECT_TRUE(form->Content().Modified());
  }
}

TEST_F(CellEditingTest, ATwentyFirstDigitRaisesTheErrorAndIsNotInserted) {
  Column(1, FieldType::Unsigned, 8);
  Open(1, 1, "0");
  Type("18446744073709551615");
  EXPECT_EQ(Cell(1, 1), "18446744073709551615");
  MarkSaved(WritableDocument(*form));
  EXPECT_THROW(Type("0"), ValueRefused);
  EXPECT_EQ(Cell(1, 1), "18446744073709551615");
  EXPECT_EQ(editor.text, "18446744073709551615");
  EXPECT_FALSE(form->Content().Modified());
  EXPECT_EQ(platform.beeps, 0);
}

// A text no key could have given is fitted when the editor closes too, so that the move or the
// resize that closed it goes on.
TEST_F(CellEditingTest, AnUnfitTextInAClosingEditorIsFittedAndTheGridMovesOn) {
  Column(1, FieldType::Unsigned, 2);
  Open(1, 4, "5");
  Paste("abcdef");
  EXPECT_EQ(Cell(1, 4), "0");
  (void)form->Grid().KeyPressed(GridKey::Down, {}, 0, 10);
  EXPECT_FALSE(form->Grid().EditorOpen());
  EXPECT_EQ(form->Grid().Row(), 5);
  EXPECT_EQ(platform.status[1], "0:4 Unsigned integer 2 byte(s)");

  Open(1, 5, "abcdef");
  EXPECT_TRUE(Resize(WritableDocument(*form), WritableDocument(*form).Fields().size(), 2));
  EXPECT_FALSE(form->Grid().EditorOpen());
  EXPECT_EQ(form->Grid().Row(), 2);
  EXPECT_EQ(form->Grid().Selection(), (GridRect{1, 2, 1, 2}));
  EXPECT_EQ(Cell(1, 5), "0");
}

// The key filter drops Escape in a number column; the edit is abandoned all the same.
TEST_F(CellEditingTest, EscapeRestoresTheCellInEveryColumnType) {
  for (const FieldType type : {FieldType::Asciiz, FieldType::Unsigned}) {
    SCOPED_TRACE(type);
    Column(1, type, 4);
    Open(1, 1, "12");
    editor.PlaceCaret(2);
    Type("3");
    ASSERT_EQ(Cell(1, 1), "123");
    EXPECT_FALSE(form->Grid().KeyPressed(GridKey::Escape, {}, '\x1b', 10));
    EXPECT_FALSE(form->Grid().EditorOpen());
    EXPECT_EQ(Cell(1, 1), "12");
  }
}

// Keys typed into an open editor of the newer types, from the cell's default text.
struct TypedKeys {
  FieldType type;
  std::uint16_t length;
  std::string keys;
  std::string text;
  int beeps;
};

class NewTypeTypingTest : public CellEditingTest,
                          public ::testing::WithParamInterface<TypedKeys> {};

TEST_P(NewTypeTypingTest, KeysAreCheckedOneByOneWithTheBeep) {
  const TypedKeys& c = GetParam();
  Column(2, c.type, c.length);
  Open(2, 1, DefaultCellText({c.length, c.type}));
  editor.PlaceCaret(editor.text.size());
  Type(c.keys);
  EXPECT_EQ(Cell(2, 1), c.text);
  EXPECT_EQ(editor.text, c.text);
  EXPECT_EQ(platform.beeps, c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Types, NewTypeTypingTest,
    ::testing::Values(TypedKeys{FieldType::Signed, 1, "-128", "-128", 0},
                      TypedKeys{FieldType::Signed, 1, "-1-29", "-12", 2},
                      TypedKeys{FieldType::Signed, 1, "127", "127", 0},
                      TypedKeys{FieldType::Signed, 1, "1288", "12", 2},
                      TypedKeys{FieldType::SignedBE, 2, "x-32768", "-32768", 1},
                      TypedKeys{FieldType::UnsignedBE, 2, "-65536", "6553", 2},
                      TypedKeys{FieldType::Float, 4, "-1.5e-3", "-1.5e-3", 0},
                      TypedKeys{FieldType::Float, 4, "1..5ee", "1.5e", 2},
                      TypedKeys{FieldType::Float, 4, "1e39", "1e3", 1},
                      TypedKeys{FieldType::FloatBE, 8, "-infx", "-inf", 1},
                      TypedKeys{FieldType::Float, 4, "nan(0x7fc00001)", "nan(0x7fc00001)", 0},
                      TypedKeys{FieldType::Float, 4, "0.25", "0.25", 0},
                      TypedKeys{FieldType::Hex, 2, "abc", "ABC", 0},
                      TypedKeys{FieldType::Hex, 2, "a-bcde", "ABCD", 2},
                      TypedKeys{FieldType::Hex, 1, "0g1", "01", 1}));

// How the editor's selection stands when the key comes.
enum class Sel { Closed, All, Range };

// Type, length, the cell's text, the selection (anchor to caret for Range), the key, the text
// after it (nullopt: refused with the beep, the text stays).
struct SelectionKey {
  const char* name;
  FieldType type;
  std::uint16_t length;
  std::string start;
  Sel sel;
  std::size_t anchor;
  std::size_t caret;
  char key;
  std::optional<std::string> text;
};

class KeyOverSelectionTest : public CellEditingTest,
                             public ::testing::WithParamInterface<SelectionKey> {};

// The key replaces the selection: it is judged by the text it will make.
TEST_P(KeyOverSelectionTest, IsJudgedByTheTextItWillMake) {
  const SelectionKey& c = GetParam();
  Column(2, c.type, c.length);
  Open(2, 1, c.start);
  if (c.sel == Sel::Closed) form->Grid().HideEditor();
  if (c.sel == Sel::Range) editor.Select(c.anchor, c.caret);
  Type(std::string(1, c.key));
  const std::string expected = c.text.value_or(c.start);
  EXPECT_EQ(Cell(2, 1), expected);
  EXPECT_EQ(editor.text, expected);
  EXPECT_EQ(platform.beeps, c.text ? 0 : 1);
  EXPECT_TRUE(form->Grid().EditorOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyOverSelectionTest,
    ::testing::Values(
        SelectionKey{"SignedAllSelected", FieldType::Signed, 2, "123", Sel::All, 0, 0, '-', "-"},
        SelectionKey{"SignedClosed", FieldType::Signed, 2, "123", Sel::Closed, 0, 0, '-', "-"},
        SelectionKey{"SignedWordSelected", FieldType::Signed, 1, "-5", Sel::Range, 0, 2, '-', "-"},
        SelectionKey{"SignedBackwards", FieldType::SignedBE, 1, "127", Sel::Range, 3, 0, '-', "-"},
        SelectionKey{"SignedDigitsSelected", FieldType::Signed, 1, "127", Sel::Range, 1, 3, '9',
                     "19"},
        SelectionKey{"SignedMinusAfterDigits", FieldType::Signed, 1, "12", Sel::Range, 2, 2, '-',
                     std::nullopt},
        SelectionKey{"FloatAllSelected", FieldType::Float, 4, "1.5", Sel::All, 0, 0, '-', "-"},
        SelectionKey{"FloatFirstDigitSelected", FieldType::FloatBE, 8, "2.5", Sel::Range, 0, 1, '-',
                     "-.5"},
        SelectionKey{"FloatExponentSelected", FieldType::Float, 4, "1e30", Sel::Range, 2, 4, '9',
                     "1e9"},
        SelectionKey{"FloatExponentTooLarge", FieldType::Float, 4, "1e30", Sel::Range, 4, 4, '9',
                     std::nullopt},
        SelectionKey{"UnsignedDigitsSelected", FieldType::Unsigned, 1, "255", Sel::Range, 1, 3, '3',
                     "23"},
        SelectionKey{"UnsignedBackwards", FieldType::Unsigned, 1, "255", Sel::Range, 3, 1, '3',
                     "23"},
        SelectionKey{"UnsignedAllSelected", FieldType::Unsigned, 1, "255", Sel::All, 0, 0, '7',
                     "7"},
        SelectionKey{"UnsignedTooLarge", FieldType::Unsigned, 1, "200", Sel::Range, 0, 1, '3',
                     std::nullopt},
        SelectionKey{"UnsignedBigEndianDigitsSelected", FieldType::UnsignedBE, 1, "255", Sel::Range,
                     1, 3, '3', "23"},
        SelectionKey{"HexAllSelected", FieldType::Hex, 2, "ABCD", Sel::All, 0, 0, 'e', "E"},
        SelectionKey{"HexByteSelected", FieldType::Hex, 2, "ABCD", Sel::Range, 2, 4, 'f', "ABF"},
        SelectionKey{"HexNotADigit", FieldType::Hex, 1, "AB", Sel::Range, 0, 1, 'g', std::nullopt},
        SelectionKey{"HexFull", FieldType::Hex, 1, "AB", Sel::Range, 2, 2, 'c', std::nullopt},
        SelectionKey{"StringPartSelected", FieldType::Asciiz, 5, "abcd", Sel::Range, 1, 3, 'x',
                     "axd"},
        SelectionKey{"StringFull", FieldType::Asciiz, 5, "abcd", Sel::Range, 4, 4, 'x',
                     std::nullopt},
        SelectionKey{"StringFullClosed", FieldType::Asciiz, 5, "abcd", Sel::Closed, 0, 0, 'x',
                     "x"}),
    [](const auto& info) { return std::string(info.param.name); });

// Type, length, the keys typed over the cell's text, the text the cell holds once the edit ends.
struct EndedEdit {
  const char* name;
  FieldType type;
  std::uint16_t length;
  std::string keys;
  std::string text;
};

class EndedEditTest : public CellEditingTest, public ::testing::WithParamInterface<EndedEdit> {};

// The cell then shows the text of the bytes a save writes, as one "typing" step.
TEST_P(EndedEditTest, LeavesTheTextOfTheSavedBytes) {
  const EndedEdit& c = GetParam();
  Column(2, c.type, c.length);
  Open(2, 1, "77");
  const std::string before = form->Content().UndoName();
  Type(c.keys);
  (void)form->Grid().KeyPressed(GridKey::Return, {}, '\r', 10);
  EXPECT_EQ(form->Grid().Row(), 2);
  EXPECT_EQ(Cell(2, 1), c.text);
  EXPECT_EQ(form->Content().UndoName(), "typing");
  ASSERT_TRUE(WritableDocument(*form).Undo());
  EXPECT_EQ(Cell(2, 1), "77");
  EXPECT_EQ(form->Content().UndoName(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndedEditTest,
    ::testing::Values(EndedEdit{"SignedMinus", FieldType::Signed, 2, "-", "0"},
                      EndedEdit{"SignedMinusZero", FieldType::SignedBE, 2, "-0", "0"},
                      EndedEdit{"SignedNumber", FieldType::Signed, 2, "-12", "-12"},
                      EndedEdit{"FloatExponentStarted", FieldType::Float, 4, "1.5e", "1.5"},
                      EndedEdit{"FloatMinus", FieldType::FloatBE, 8, "-", "0"},
                      EndedEdit{"FloatBeyondItsPrecision", FieldType::Float, 4, "0.10000000001",
                                "0.1"},
                      EndedEdit{"HexShort", FieldType::Hex, 2, "abc", "ABC0"},
                      EndedEdit{"Unsigned", FieldType::Unsigned, 2, "5", "5"},
                      EndedEdit{"String", FieldType::Asciiz, 8, "abc", "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

// An edit that changes nothing, or is abandoned, leaves even a text a save would write otherwise.
TEST_F(CellEditingTest, AnEditThatChangesNothingLeavesTheCellAlone) {
  Column(2, FieldType::Hex, 2);
  Open(2, 1, "AB");
  form->Grid().HideEditor();
  EXPECT_EQ(Cell(2, 1), "AB");
  Open(2, 1, "AB");
  Type("c");
  EXPECT_FALSE(form->Grid().KeyPressed(GridKey::Escape, {}, '\x1b', 10));
  EXPECT_EQ(Cell(2, 1), "AB");
  EXPECT_FALSE(form->Content().Modified());
}

// A save ends the edit: the file gets what the cell then shows.
TEST_F(CellEditingTest, ASaveEndsTheEditWithTheTextOfWhatItWrites) {
  Column(2, FieldType::Signed, 2);
  for (int row = 2; row < form->Grid().RowCount(); ++row) {
    SetCellText(WritableDocument(*form), 2, row, "0");
  }
  Open(2, 1, "5");
  Type("-");
  platform.fileDialogAnswers.push_back(Path("t.bin"));
  form->Files().SaveAs();
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_FALSE(form->Grid().EditorOpen());
  EXPECT_EQ(Cell(2, 1), "0");
  EXPECT_FALSE(form->Content().Modified());
}

TEST_F(CellEditingTest, AColumnWithoutDescriptorHasNoRule) {
  SetFieldDescs(WritableDocument(*form),
                {WritableDocument(*form).Fields()[0], WritableDocument(*form).Fields()[1]});
  Open(4, 1, "");
  Type("abc");
  EXPECT_EQ(Cell(4, 1), "abc");
  EXPECT_TRUE(form->Content().Modified());
  EXPECT_EQ(platform.beeps, 0);
}

}  // namespace
}  // namespace recedit::testing
