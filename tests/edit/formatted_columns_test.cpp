// A table opened from a file with display formats (far more records than the row cache holds):
// cells show the formats, texts typed in them write their numbers, undo gives the file back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cell_rules.h"
#include "column_conversion.h"
#include "formatted_codec.h"
#include "opened_table.h"
#include "record_file.h"
#include "temp_dir.h"

namespace recedit::testing {
namespace {

FieldDesc Formatted(std::uint16_t length, FieldType type, std::vector<std::string_view> format) {
  FieldDesc field{length, type};
  SetDisplayFormat(field, format);
  return field;
}

TEST(FormattedColumns, OpenedCellsShowTheFormatsAndTypedTextsWriteTheirNumbers) {
  const OneRowCache oneRow;
  TempDir dir{"recedit-formatted"};
  const std::string path = (dir.path / "records.bin").string();
  const std::vector<FieldDesc> fields = {
      Formatted(4, FieldType::Unsigned, {"time"}), Formatted(4, FieldType::Signed, {"scale", "2"}),
      Formatted(1, FieldType::Unsigned, {"enum", "off=0", "on=1"}),
      Formatted(2, FieldType::UnsignedBE, {"hex"})};
  TableRows rows;
  for (int i = 0; i < 3000; ++i) {
    rows.push_back(
        {"2024-12-17 20:48:" + std::string(i % 60 < 10 ? "0" : "") + std::to_string(i % 60),
         std::to_string(i - 1500) + ".0" + std::to_string(i % 10),
         i % 3 == 2 ? "2" : (i % 3 == 1 ? "on" : "off"), "0x" + std::to_string(i)});
  }
  Document document;
  MakeTable(document, TableSource::Opened, fields, rows, path);
  const std::string file = ReadFile(path);
  ASSERT_EQ(file.size(), 3000u * 11);
  EXPECT_EQ(document.Cell(1, 1), "2024-12-17 20:48:00");
  EXPECT_EQ(document.Cell(2, 2999), "1498.08");
  EXPECT_EQ(document.Cell(3, 3000), "2");
  EXPECT_EQ(document.Cell(3, 2999), "on");
  EXPECT_EQ(document.Cell(4, 3000), "0x2999");

  // A typed text is what an edit leaves in the cell: the format's own text of its value.
  const FieldDesc& time = document.Fields()[0];
  EXPECT_FALSE(AcceptedCellText(time, "2030-02-30 00:00:00").has_value());
  const auto typed = AcceptedCellText(time, "2030-01-01 00:00:00");
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(FinishedCellText(document.Fields()[2], "on"), "on");
  {
    Change edit(document, "edit");
    edit.SetCell(1, 2500, *typed);
    edit.SetCell(3, 2500, FinishedCellText(document.Fields()[2], "1"));
    edit.Commit({1, 2500, 3, 2500});
  }
  EXPECT_EQ(document.Cell(3, 2500), "on");
  WriteRecordFile((dir.path / "saved.bin").string(), HeaderItems{}, document);
  const std::string saved = ReadFile((dir.path / "saved.bin").string());
  const std::string record = saved.substr(2499 * 11, 11);
  // 2030-01-01 00:00:00 UTC is 1893456000 = 0x70DBD880.
  EXPECT_EQ(record.substr(0, 4), std::string("\x80\xD8\xDB\x70", 4));
  EXPECT_EQ(record[8], '\x01');
  EXPECT_EQ(saved.substr(0, 2499 * 11), file.substr(0, 2499 * 11));
  EXPECT_EQ(saved.substr(2500 * 11), file.substr(2500 * 11));

  ASSERT_TRUE(document.Undo());
  WriteRecordFile((dir.path / "undone.bin").string(), HeaderItems{}, document);
  EXPECT_EQ(ReadFile((dir.path / "undone.bin").string()), file);
}

// A layout that gives a column of an opened file a format keeps its bytes: the conversion wrote
// the plain numbers, which the format then read as its own texts (10 became 0x10).
TEST(FormattedColumns, ALayoutsFormatKeepsTheBytesOfAnOpenedFile) {
  const OneRowCache oneRow;
  TempDir dir{"recedit-layout-format"};
  const std::string path = (dir.path / "records.bin").string();
  const std::vector<FieldDesc> plain = {{2, FieldType::Unsigned}};
  TableRows rows;
  for (int i = 0; i < 3000; ++i) rows.push_back({std::to_string(i * 13)});
  Document document;
  MakeTable(document, TableSource::Opened, plain, rows, path);
  const AskUser yes = [](const std::string&, QuestionButtons) { return Answer::Yes; };
  ASSERT_FALSE(ApplyLayoutFields(document, {Formatted(2, FieldType::Unsigned, {"hex"})}, yes));
  EXPECT_EQ(document.Cell(1, 2), "0xD");
  WriteRecordFile((dir.path / "saved.bin").string(), HeaderItems{}, document);
  EXPECT_EQ(ReadFile((dir.path / "saved.bin").string()), ReadFile(path));
}

// A format set on a column of thousands of records, typed or opened from a file larger than the
// row cache: every cell shows it, an edited cell too, no byte changes, and undo gives it back.
class ColumnDisplayFormat : public ::testing::TestWithParam<TableSource> {};

TEST_P(ColumnDisplayFormat, ShowsEveryCellInTheFormatAndKeepsEveryByte) {
  const OneRowCache oneRow;
  TempDir dir{"recedit-display-format"};
  const std::string path = (dir.path / "records.bin").string();
  const std::vector<FieldDesc> fields = {{2, FieldType::Unsigned}, {4, FieldType::Signed}};
  TableRows rows;
  for (int i = 0; i < 3000; ++i) rows.push_back({std::to_string(i * 7), std::to_string(i - 1500)});
  Document document;
  MakeTable(document, GetParam(), fields, rows, path);
  const std::string before = EncodedRecords(fields, rows);
  {
    // An edit before the format: a row of the document's own, whose text must follow it.
    Change edit(document, "edit");
    edit.SetCell(1, 10, "255");
    edit.Commit({1, 10, 1, 10});
  }
  const AskUser noQuestion = [](const std::string& q, QuestionButtons) {
    ADD_FAILURE() << "unexpected question: " << q;
    return Answer::No;
  };
  const std::string_view hex[] = {"hex"};
  const std::string_view scale[] = {"scale", "2"};
  EXPECT_FALSE(SetColumnDisplayFormat(document, 1, ParseDisplayFormat(hex), noQuestion));
  EXPECT_FALSE(SetColumnDisplayFormat(document, 2, ParseDisplayFormat(scale), noQuestion));
  EXPECT_EQ(document.UndoName(), "display format");
  EXPECT_EQ(document.Cell(1, 3000), "0x5201");
  EXPECT_EQ(document.Cell(1, 10), "0xFF");
  EXPECT_EQ(document.Cell(2, 1), "-15.00");
  EXPECT_EQ(document.Cell(2, 2999), "14.98");
  EXPECT_EQ(DisplayFormatText(document.Fields()[0]), "hex");

  std::string expected = before;
  expected[9 * 6] = '\xFF';
  expected[9 * 6 + 1] = 0;
  WriteRecordFile((dir.path / "saved.bin").string(), HeaderItems{}, document);
  EXPECT_EQ(ReadFile((dir.path / "saved.bin").string()), expected);

  // The same format again is no step; a format the field cannot have changes nothing.
  EXPECT_FALSE(SetColumnDisplayFormat(document, 1, ParseDisplayFormat(hex), noQuestion));
  const std::string_view fileTime[] = {"filetime"};
  EXPECT_THROW((void)SetColumnDisplayFormat(document, 1, ParseDisplayFormat(fileTime), noQuestion),
               Exception);
  ASSERT_TRUE(document.Undo());
  ASSERT_TRUE(document.Undo());
  EXPECT_EQ(document.Cell(1, 10), "255");
  EXPECT_EQ(document.Cell(1, 3000), "20993");
  EXPECT_EQ(document.Fields(), fields);
  ASSERT_TRUE(document.Redo());
  EXPECT_EQ(document.Cell(1, 10), "0xFF");
}

INSTANTIATE_TEST_SUITE_P(TypedAndOpened, ColumnDisplayFormat,
                         ::testing::Values(TableSource::Typed, TableSource::Opened),
                         [](const auto& info) { return SourceName(info.param); });

}  // namespace
}  // namespace recedit::testing
