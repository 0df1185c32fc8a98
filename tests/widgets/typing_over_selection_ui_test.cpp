// Keys typed over the editor's selected text, the edit then ended as people end it: the cell
// keeps what was typed and the save writes it, on a file opened from disk and on the same texts
// typed into a new table.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <ostream>
#include <string>
#include <tuple>

#include "cell_store.h"
#include "one_row_cache.h"
#include "record_bytes.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

struct TypedOver {
  const char* name;
  FieldDesc field;
  const char* startText;
  std::string startBytes;  // the field's bytes for startText
  const char* keys;        // typed over the whole of startText
  const char* endText;     // the cell once the edit ended
  std::string endBytes;    // what the save writes for it
};

void PrintTo(const TypedOver& c, std::ostream* os) { *os << c.name; }

enum class EditEnd { Down, Enter, Tab, Click };
enum class Table { Opened, Typed };

constexpr int kOpenedRecords = 2000;  // far more than the row cache of one row
constexpr int kTypedRecords = 6;
constexpr int kEditedRow = 2;
const FieldDesc kNeighbour{4, FieldType::Asciiz};
const std::string kNeighbourBytes("ab\0\0", 4);

class TypingOverSelectionUiTest
    : private OneRowCache,
      public WindowTest,
      public ::testing::WithParamInterface<std::tuple<TypedOver, EditEnd, Table>> {
 protected:
  // The file of records, the edited one with its field's bytes as given.
  static std::string FileOf(int records, const std::string& editedField,
                            const std::string& otherFields) {
    std::string bytes;
    for (int r = 1; r <= records; ++r) {
      bytes += (r == kEditedRow ? editedField : otherFields) + kNeighbourBytes;
    }
    return bytes;
  }

  QLineEdit* Editor() { return grid().editor(); }
};

TEST_P(TypingOverSelectionUiTest, TheSaveWritesWhatWasTyped) {
  const auto& [c, end, table] = GetParam();
  const std::string path = (dir / "data.bin").string();
  const int records = table == Table::Opened ? kOpenedRecords : kTypedRecords;
  SetFieldDescs(WritableDocument(core()), {c.field, kNeighbour});
  Show();
  if (table == Table::Opened) {
    WriteFile(path, FileOf(records, c.startBytes, c.startBytes));
    ASSERT_TRUE(core().Files().Open(path));
  } else {
    ASSERT_TRUE(Resize(WritableDocument(core()), 2, records));
    FillCells(WritableDocument(core()), 2, records,
              [&](int col, int) { return std::string(col == 1 ? c.startText : "ab"); });
  }
  ASSERT_EQ(model().CellText(1, kEditedRow), c.startText);

  model().SetCol(1);
  model().SetRow(kEditedRow);
  QTest::keyClick(&grid(), Qt::Key_F2);
  ASSERT_TRUE(model().EditorOpen());
  QTest::keyClick(Editor(), Qt::Key_End);
  // As a keyboard sends it: Ctrl+A types the control character 1, which nothing inserts.
  QTest::sendKeyEvent(QTest::Click, Editor(), Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
  ASSERT_EQ(Editor()->selectedText(), QString::fromLatin1(c.startText));
  for (const char* k = c.keys; *k; ++k) {
    QTest::keyClick(Editor(), *k);
    QCoreApplication::processEvents();  // the caret the key check posts lands
  }
  ASSERT_EQ(Editor()->text(), QString::fromLatin1(c.endText));

  switch (end) {
    case EditEnd::Down:
      QTest::keyClick(Editor(), Qt::Key_Down);
      break;
    case EditEnd::Enter:
      QTest::keyClick(Editor(), Qt::Key_Return);
      break;
    case EditEnd::Tab:
      QTest::keyClick(Editor(), Qt::Key_Tab);
      break;
    case EditEnd::Click:
      QTest::mouseClick(viewport(), Qt::LeftButton, {}, Center(2, kEditedRow + 2));
      break;
  }
  QCoreApplication::processEvents();
  // The edit ended with the move (Enter opens the next string cell's editor, not this one's).
  ASSERT_NE((GridCell{model().Col(), model().Row()}), (GridCell{1, kEditedRow}));
  EXPECT_EQ(model().CellText(1, kEditedRow), c.endText);

  ASSERT_TRUE(core().Files().SaveTo(path));
  EXPECT_EQ(ReadFile(path), FileOf(records, c.endBytes, c.startBytes));
}

std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return {bytes.begin(), bytes.end()};
}

const TypedOver kTypes[] = {
    {"i1", {1, FieldType::Signed}, "12", Bytes({0x0c}), "-3", "-3", Bytes({0xfd})},
    {"i2", {2, FieldType::Signed}, "123", Bytes({0x7b, 0}), "-3", "-3", Bytes({0xfd, 0xff})},
    {"i3",
     {3, FieldType::Signed},
     "300",
     Bytes({0x2c, 1, 0}),
     "-1",
     "-1",
     Bytes({0xff, 0xff, 0xff})},
    {"i4",
     {4, FieldType::Signed},
     "70000",
     Bytes({0x70, 0x11, 1, 0}),
     "-300",
     "-300",
     Bytes({0xd4, 0xfe, 0xff, 0xff})},
    {"i8",
     {8, FieldType::Signed},
     "5",
     Bytes({5, 0, 0, 0, 0, 0, 0, 0}),
     "-9",
     "-9",
     Bytes({0xf7, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})},
    {"i2be", {2, FieldType::SignedBE}, "123", Bytes({0, 0x7b}), "-3", "-3", Bytes({0xff, 0xfd})},
    {"u2be", {2, FieldType::UnsignedBE}, "300", Bytes({1, 0x2c}), "7", "7", Bytes({0, 7})},
    {"f4",
     {4, FieldType::Float},
     "1.5",
     Bytes({0, 0, 0xc0, 0x3f}),
     "-3",
     "-3",
     Bytes({0, 0, 0x40, 0xc0})},
    {"f8",
     {8, FieldType::Float},
     "2",
     Bytes({0, 0, 0, 0, 0, 0, 0, 0x40}),
     "-0.25",
     "-0.25",
     Bytes({0, 0, 0, 0, 0, 0, 0xd0, 0xbf})},
    {"f8be",
     {8, FieldType::FloatBE},
     "2",
     Bytes({0x40, 0, 0, 0, 0, 0, 0, 0}),
     "-0.5",
     "-0.5",
     Bytes({0xbf, 0xe0, 0, 0, 0, 0, 0, 0})},
    {"unsigned", {2, FieldType::Unsigned}, "300", Bytes({0x2c, 1}), "7", "7", Bytes({7, 0})},
    {"string",
     {6, FieldType::Asciiz},
     "abc",
     Bytes({'a', 'b', 'c', 0, 0, 0}),
     "-x",
     "-x",
     Bytes({'-', 'x', 0, 0, 0, 0})},
    {"hex", {2, FieldType::Hex}, "ABCD", Bytes({0xab, 0xcd}), "12ef", "12EF", Bytes({0x12, 0xef})},
};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<TypedOver, EditEnd, Table>>& info) {
  static const char* const kEnds[] = {"Down", "Enter", "Tab", "Click"};
  const TypedOver& c = std::get<0>(info.param);
  return std::string(c.name) + "_" + kEnds[static_cast<int>(std::get<1>(info.param))] + "_" +
         (std::get<2>(info.param) == Table::Opened ? "Opened" : "Typed");
}

INSTANTIATE_TEST_SUITE_P(Cases, TypingOverSelectionUiTest,
                         ::testing::Combine(::testing::ValuesIn(kTypes),
                                            ::testing::Values(EditEnd::Down, EditEnd::Enter,
                                                              EditEnd::Tab, EditEnd::Click),
                                            ::testing::Values(Table::Opened, Table::Typed)),
                         CaseName);

}  // namespace
}  // namespace recedit::testing
