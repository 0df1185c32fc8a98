/*
 * Checks what opening and saving a record file do to the table, the message boxes, the status
 * line, the title, the modified mark and the bytes on disk. A typical test sets the header format
 * and the fields, writes a file by hand or saves the table, opens it and compares the results.
 * Answers to prompts and file dialogs are queued on the fake platform before the call that asks
 * for them. Expected bytes are put together by FileBytes and Header rather than by the save under
 * test. Failures are checked from both sides: what is reported and what must stay as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "block_file.h"
#include "cell_store.h"
#include "record_file_support.h"
#include "record_layout.h"
#include "one_row_cache.h"

namespace recedit::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A record of 4 + 2 + 8 = 14 bytes; the last field is wide enough for the largest 64-bit number.
const std::vector<FieldDesc> kThreeFields = {
    {4, FieldType::Asciiz}, {2, FieldType::Unsigned}, {8, FieldType::Unsigned}};

// Names a test after the header items its format switches on. Each of the five items adds its own
// part, so formats with different items get different names, and the one without items still gets
// a name, which the test library requires.
std::string FormatName(const ::testing::TestParamInfo<int>& info) {
  const HeaderItems f = FormatNumber(info.param);
  std::string name;
  if (!f.id.empty()) name += "Id";
  if (f.versionMajor != 0) name += "Version";
  if (f.hasHeaderLength) name += "Length";
  if (f.hasFieldTable) name += "Fields";
  if (f.hasRecordCount) name += "Count";
  return name.empty() ? "RecordsOnly" : name;
}

class HeaderLayoutTest : public RecordFileTest, public ::testing::WithParamInterface<int> {};

// Saves two records under one combination of header items, compares the file with bytes built by
// hand, then opens it in a fresh window and expects the same texts back.
TEST_P(HeaderLayoutTest, WritesTheItemsSwitchedOnAndReadsThemBack) {
  const HeaderItems format = FormatNumber(GetParam());
  form->settings.format = format;
  SetLayout(kThreeFields, 2);
  // "abc" leaves one byte of its field for a zero, while "wxyz" below fills the field and has
  // none. 513 is 0x0201, two different bytes, so a swapped byte order would show.
  SetRow(1, {"abc", "513", "18446744073709551615"});
  SetRow(2, {"wxyz", "0", "1"});
  Save(Path("t.bin"));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});

  FileBytes expected = Header(format, kThreeFields, 2);
  expected.Text("abc").Zeros(1).U(513, 2).U(~0ull, 8);
  expected.Text("wxyz").U(0, 2).U(1, 8);
  EXPECT_EQ(ReadFile(Path("t.bin")), expected.data);
  EXPECT_EQ(platform.status[0], "Data is saved");
  EXPECT_EQ(platform.title, "Binary record editor - t.bin");
  EXPECT_FALSE(form->document.Modified());
  EXPECT_EQ(form->document.FileName(), Path("t.bin"));

  Start({});
  form->settings.format = format;
  // A file without a field table cannot tell its fields, so they are set here. With one, the fresh
  // window keeps its own columns and the open must replace them. The 5 rows must shrink to the
  // file's 2.
  if (!format.hasFieldTable) SetLayout(kThreeFields, 5);
  // The edit makes the open ask about saving; No drops the edit, and the row 1 read below must be
  // the file's.
  SetCellText(form->document, 1, 1, "edit");
  platform.answers = {Answer::No};
  Open(Path("t.bin"));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(form->document.Fields(), kThreeFields);
  EXPECT_EQ(DataRows(), 2);
  EXPECT_EQ(Row(1), (std::vector<std::string>{"abc", "513", "18446744073709551615"}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"wxyz", "0", "1"}));
  EXPECT_EQ(platform.status[0], "Data is loaded");
  EXPECT_EQ(platform.title, "Binary record editor - t.bin");
  EXPECT_FALSE(form->document.Modified());
}

INSTANTIATE_TEST_SUITE_P(EveryItemOnAndOff, HeaderLayoutTest, ::testing::Range(0, 32), FormatName);

// One open of a file under a format, into a table of one 2-byte unsigned field by 3 records
// holding 5, 6 and 7.
struct OpenCase {
  const char* name;
  HeaderItems format;
  std::string bytes;
  // The part after the heading line; several complaints stand here in the order they are reported.
  std::string box;  // the error box, empty for none
  // May be true beside a box: a bad ID or version is reported, yet the records are still loaded.
  bool loaded;
  // Data columns and rows afterwards, without the header ones. A refused file can still change the
  // columns, since its field count is applied before its entries are checked.
  int cols;
  int rows;
  // Compared as far as it goes: an empty list checks no cell.
  std::vector<std::string> column1;  // texts of the first column afterwards
};

class OpenCaseTest : public RecordFileTest, public ::testing::WithParamInterface<OpenCase> {};

// Opens the case's bytes over a modified table of three numbers. A refused file must leave these
// numbers, the modified mark, the title and the empty status line; a loaded one replaces them,
// with or without a complaint.
TEST_P(OpenCaseTest, ReportsAndLoadsAsTheHeaderSays) {
  const OpenCase& c = GetParam();
  SetLayout({{2, FieldType::Unsigned}}, 3);
  SetRow(1, {"5"});
  SetRow(2, {"6"});
  SetRow(3, {"7"});
  // Changes the user chose to drop at the prompt: only a load clears Modified.
  MakeModified(form->document);
  platform.answers = {Answer::No};
  form->settings.format = c.format;
  WriteFile(Path("t.bin"), c.bytes);
  Open(Path("t.bin"));
  EXPECT_EQ(form->document.Modified(), !c.loaded);

  if (c.box.empty()) {
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  } else {
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{"Errors in the binary file:" + c.box});
    EXPECT_EQ(platform.messages[0].title, "Error");
    EXPECT_EQ(platform.messages[0].kind, NoticeKind::Error);
  }
  // The status line tells of a load even when a box complained about the header.
  EXPECT_EQ(platform.status[0], c.loaded ? "Data is loaded" : "");
  EXPECT_EQ(platform.title, c.loaded ? "Binary record editor - t.bin" : "Binary record editor");
  EXPECT_EQ(DataCols(), c.cols);
  EXPECT_EQ(DataRows(), c.rows);
  for (std::size_t r = 0; r < c.column1.size(); ++r) {
    EXPECT_EQ(form->grid.Cell(1, static_cast<int>(r) + 1), c.column1[r]) << "row " << r + 1;
  }
}

const HeaderItems kId{.id = "ABCD"};
const HeaderItems kVersion12{.id = "", .versionMajor = 1, .versionMinor = 2};
const HeaderItems kFields{.id = "", .hasFieldTable = true};
const HeaderItems kCount{.id = "", .hasRecordCount = true};
const HeaderItems kLengthAndFields{.id = "", .hasHeaderLength = true, .hasFieldTable = true};

// The header length counts itself: 2 bytes for it, 2 for the fields count and 4 for each entry.
// HeaderLengthDiffers has one field, so 2 + 2 + 4 = 8 would match, and its 9 is refused. A wrong
// but nonzero record count is only reported: with 5 counted and 4 present the table has 5 rows,
// the last one empty; with 1 counted and 2 present both are loaded. A count of zero is refused.
INSTANTIATE_TEST_SUITE_P(
    Complaints, OpenCaseTest,
    ::testing::Values(
        OpenCase{"BadIdStillLoads",
                 kId,
                 FileBytes().Text("ABXD").U16(1).U16(2).data,
                 "\r\n- bad ID",
                 true,
                 1,
                 2,
                 {"1", "2"}},
        OpenCase{"ZeroByteInIdIsADifference",
                 kId,
                 FileBytes().Text("AB").Zeros(1).Text("D").U16(1).data,
                 "\r\n- bad ID",
                 true,
                 1,
                 1,
                 {"1"}},
        OpenCase{
            "IdOfOtherCase", kId, FileBytes().Text("abcd").data, "\r\n- bad ID", true, 1, 0, {}},
        OpenCase{"NewerMinorVersion",
                 kVersion12,
                 FileBytes().U(1, 1).U(3, 1).U16(1).data,
                 "\r\n- bad Version",
                 true,
                 1,
                 1,
                 {"1"}},
        OpenCase{"OtherMajorVersion",
                 kVersion12,
                 FileBytes().U(2, 1).U(2, 1).U16(1).data,
                 "\r\n- bad Version",
                 true,
                 1,
                 1,
                 {"1"}},
        OpenCase{"OlderMinorVersionPasses",
                 kVersion12,
                 FileBytes().U(1, 1).U(1, 1).U16(1).data,
                 "",
                 true,
                 1,
                 1,
                 {"1"}},
        OpenCase{"MajorZeroMeansNoVersionItem",
                 HeaderItems{.id = "", .versionMinor = 5},
                 FileBytes().U16(1).data,
                 "",
                 true,
                 1,
                 1,
                 {"1"}},
        OpenCase{"IdAndVersionInOneBox",
                 HeaderItems{.id = "ABCD", .versionMajor = 1},
                 FileBytes().Text("ABCX").U(1, 1).U(1, 1).U16(1).data,
                 "\r\n- bad ID\r\n- bad Version",
                 true,
                 1,
                 1,
                 {"1"}},
        OpenCase{"ZeroFieldsCountLeavesTheTable",
                 kFields,
                 FileBytes().U16(0).U16(1).data,
                 "\r\n- bad Fields Count",
                 false,
                 1,
                 3,
                 {"5", "6", "7"}},
        OpenCase{"UnsignedLongerThan8",
                 kFields,
                 FileBytes()
                     .U16(2)
                     .Field(4, FieldType::Asciiz)
                     .Field(9, FieldType::Unsigned)
                     .Zeros(13)
                     .data,
                 "\r\n- bad Field Length",
                 false,
                 2,
                 3,
                 {"5", "6", "7"}},
        OpenCase{"TypeOne",
                 kFields,
                 FileBytes().U16(1).Field(4, 1).Zeros(4).data,
                 "\r\n- bad Field Type",
                 false,
                 1,
                 3,
                 {"5", "6", "7"}},
        OpenCase{"ZeroRecordCountLeavesTheTable",
                 kCount,
                 FileBytes().U16(0).U16(1).data,
                 "\r\n- bad Records Count",
                 false,
                 1,
                 3,
                 {"5", "6", "7"}},
        OpenCase{"HeaderLengthDiffers",
                 kLengthAndFields,
                 FileBytes().U16(9).U16(1).Field(2, FieldType::Unsigned).U16(1).data,
                 "\r\n- bad Header Length",
                 false,
                 1,
                 3,
                 {"5", "6", "7"}},
        OpenCase{"HeaderLengthAlone",
                 HeaderItems{.id = "", .hasHeaderLength = true},
                 FileBytes().U16(2).U16(1).data,
                 "",
                 true,
                 1,
                 1,
                 {"1"}},
        OpenCase{"FieldTableWithoutHeaderLength",
                 kFields,
                 FileBytes()
                     .U16(2)
                     .Field(1, FieldType::Asciiz)
                     .Field(1, FieldType::Unsigned)
                     .Text("a")
                     .U(9, 1)
                     .data,
                 "",
                 true,
                 2,
                 1,
                 {"a"}},
        OpenCase{"FewerRecordsThanCounted",
                 kCount,
                 FileBytes().U16(5).U16(1).U16(2).U16(3).U16(4).data,
                 "\r\n- bad Records Count",
                 true,
                 1,
                 5,
                 {"1", "2", "3", "4", ""}},
        OpenCase{"MoreRecordsThanCounted",
                 kCount,
                 FileBytes().U16(1).U16(1).U16(2).data,
                 "\r\n- bad Records Count",
                 true,
                 1,
                 2,
                 {"1", "2"}},
        OpenCase{"FieldsOfNoBytes",
                 kFields,
                 FileBytes()
                     .U16(2)
                     .Field(0, FieldType::Asciiz)
                     .Field(0, FieldType::Unsigned)
                     .Text("xyz")
                     .data,
                 "\r\n- bad Record Size",
                 false,
                 2,
                 3,
                 {"5", "6", "7"}},
        OpenCase{"FileWithoutRecordsHasNoRows",
                 kFields,
                 FileBytes().U16(1).Field(4, FieldType::Asciiz).data,
                 "",
                 true,
                 1,
                 0,
                 {}},
        OpenCase{"MoreRecordsThanRowsGrowsTheTable",
                 HeaderItems{},
                 FileBytes().U16(1).U16(2).U16(3).U16(4).U16(65535).data,
                 "",
                 true,
                 1,
                 5,
                 {"1", "2", "3", "4", "65535"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows the table had beyond the file's records are no records of it: a save would append them
// (and fail on their empty numbers).
TEST_F(RecordFileTest, AFileWithoutACountOpensToItsOwnRecordsAndSavesBackAsItWas) {
  // Records of 5 * 32 = 160 bytes and of 4 + 2 = 6 bytes, so that the three records make a file of
  // 480 bytes and one of 18.
  const std::vector<std::vector<FieldDesc>> layouts = {
      std::vector<FieldDesc>(5, {32, FieldType::Asciiz}),
      {{4, FieldType::Asciiz}, {2, FieldType::Unsigned}}};
  for (const std::vector<FieldDesc>& fields : layouts) {
    Start({});
    form->settings.format = HeaderItems{};
    // Two rows more than the file has records; they must be gone after the open.
    SetLayout(fields, 5);
    FileBytes bytes;
    for (int r = 0; r < 3; ++r) {
      // The number serves both field types: in a string field its low byte is a text of one
      // character and the zeros after it are the padding.
      for (const FieldDesc& f : fields) bytes.U(static_cast<std::uint64_t>(r + 1), f.length);
    }
    WriteFile(Path("t.bin"), bytes.data);
    if (form->document.Modified()) platform.answers = {Answer::No};
    Open(Path("t.bin"));
    EXPECT_EQ(DataRows(), 3);
    // Saves under the name the open made current, so the comparison below reads the file just
    // written over.
    form->files.Save();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(Path("t.bin")), bytes.data) << fields.size() << " fields";
  }
}

// The first file has a good entry before a bad one, an unsigned field of 9 bytes. The good entry
// must not be taken on its own, so the check of the entries has to end before the first descriptor
// is replaced.
TEST_F(RecordFileTest, FieldTableReplacesTheDescriptorsOnlyWhenEveryEntryPasses) {
  form->settings.format.hasFieldTable = true;
  WriteFile(Path("bad.bin"),
            FileBytes().U16(2).Field(3, FieldType::Asciiz).Field(9, FieldType::Unsigned).data);
  Open(Path("bad.bin"));
  // Two columns, as the file's fields count says, but both with the 32-byte strings the window
  // started with, not the 3 bytes of the first entry.
  EXPECT_EQ(form->document.Fields(),
            (std::vector<FieldDesc>{{32, FieldType::Asciiz}, {32, FieldType::Asciiz}}));
  WriteFile(Path("good.bin"),
            FileBytes().U16(2).Field(3, FieldType::Asciiz).Field(8, FieldType::Unsigned).data);
  Open(Path("good.bin"));
  EXPECT_EQ(form->document.Fields(),
            (std::vector<FieldDesc>{{3, FieldType::Asciiz}, {8, FieldType::Unsigned}}));
}

// With fields of no bytes a record takes 0 bytes, and no number of records can be worked out from
// the file size. The open has to refuse this before it divides by the record size, and here the
// fields come from the table, not from a header.
TEST_F(RecordFileTest, CurrentColumnsOfNoBytesAreRefusedAtOnce) {
  SetLayout({{0, FieldType::Asciiz}, {0, FieldType::Unsigned}}, 2);
  WriteFile(Path("t.bin"), "abc");
  Open(Path("t.bin"));
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{"Errors in the binary file:\r\n- bad Record Size"});
  EXPECT_EQ(platform.status[0], "");
}

// A partial record ends the read with one box: the whole records before it are loaded, and no
// complaint about the record count follows, although the count names the cut record too.
struct PartialRecordCase {
  int format;  // FormatNumber's bits
  // Complete records in the file, the cut one not counted.
  int wholeRecords;
};

// OneRowCache stands first among the bases because bases are built in the order they are listed:
// it is in place before the window's fixture is made and goes away after it.
class PartialRecordTest : private OneRowCache,
                          public RecordFileTest,
                          public ::testing::WithParamInterface<PartialRecordCase> {};

// Writes whole 2-byte records and then a single byte, half of one more, and expects one box, the
// whole records in the table and a status line that still tells of a load.
TEST_P(PartialRecordTest, LoadsTheWholeRecordsBeforeItWithOneBox) {
  const auto [formatNumber, records] = GetParam();
  const HeaderItems format = FormatNumber(formatNumber);
  const std::vector<FieldDesc> fields = {{2, FieldType::Unsigned}};
  form->settings.format = format;
  SetLayout(fields, 3);
  // Row 3 is beyond the file's two records in the case without a header, where the row count below
  // shows that it is gone.
  SetRow(3, {"7"});
  // The count item, where there is one, names the cut record too.
  FileBytes bytes = Header(format, fields, static_cast<std::uint64_t>(records) + 1);
  for (int r = 1; r <= records; ++r) bytes.U16(static_cast<std::uint64_t>(r));
  WriteFile(Path("t.bin"), bytes.Text("x").data);
  platform.answers = {Answer::No};
  Open(Path("t.bin"));
  const std::vector<std::string> messages = MessageTexts();
  ASSERT_EQ(messages.size(), 1u);
  // The box names the file, then what its fields take beside what it holds.
  EXPECT_TRUE(messages[0].starts_with("Bad file\r\n" + Path("t.bin") + "\r\n")) << messages[0];
  EXPECT_NE(messages[0].find(" 1 field "), std::string::npos) << messages[0];
  // The end of the text repeats the arithmetic: for 2 records the data takes 5 bytes, which is 2
  // whole records and 1 byte.
  EXPECT_TRUE(messages[0].ends_with(std::to_string(records) + " whole records and 1 byte more."))
      << messages[0];
  // A count item sizes the table first, the cut record's row included.
  EXPECT_EQ(DataRows(), records + (format.hasRecordCount ? 1 : 0));
  EXPECT_EQ(Row(1), std::vector<std::string>{"1"});
  // The last whole record, right before the cut one, must be read in full.
  EXPECT_EQ(Row(records), std::vector<std::string>{std::to_string(records)});
  EXPECT_EQ(platform.status[0], "Data is loaded");
  EXPECT_FALSE(form->document.Modified());
}

// No header items, two of them, and the full header with enough records that the cut comes far
// from the start of the file: 3000 records take 6000 bytes.
INSTANTIATE_TEST_SUITE_P(Files, PartialRecordTest,
                         ::testing::Values(PartialRecordCase{0, 2}, PartialRecordCase{8 | 16, 2},
                                           PartialRecordCase{31, 3000}),
                         [](const auto& info) {
                           // FormatName takes the library's parameter info for an int, so one is
                           // made from the format number. The record count after it tells apart
                           // cases that share a format.
                           return FormatName({info.param.format, info.index}) + "_" +
                                  std::to_string(info.param.wholeRecords);
                         });

// Opens 300 one-byte records into a table of one row, then shrinks and grows the table again. Rows
// cut off by a resize are hidden rather than lost, so the last record must come back with its
// number.
TEST_F(RecordFileTest, GrownRowsAreNumberedAndShrunkTablesShowThemAgain) {
  SetLayout({{1, FieldType::Unsigned}}, 1);
  FileBytes bytes;
  for (int i = 0; i < 300; ++i) bytes.U(static_cast<std::uint64_t>(i % 256), 1);
  WriteFile(Path("t.bin"), bytes.data);
  Open(Path("t.bin"));
  ASSERT_EQ(DataRows(), 300);
  for (int r = 1; r <= 300; ++r) {
    // The header column counts from 0 while grid rows count from 1: row 1 shows "0" and row 300
    // shows "299".
    ASSERT_EQ(form->grid.Cell(0, r), std::to_string(r - 1));
    ASSERT_EQ(form->grid.Cell(1, r), std::to_string((r - 1) % 256));
  }
  ASSERT_TRUE(Resize(form->document, 1, 2));
  ASSERT_TRUE(Resize(form->document, 1, 300));
  // Row 300 holds the byte written for i = 299, and 299 % 256 = 43.
  EXPECT_EQ(form->grid.Cell(1, 300), "43");
}

// The current cell starts away from the first one, so that staying in place would fail. The 160
// bytes are one record of the starting table, five strings of 32 bytes.
TEST_F(RecordFileTest, OpenPutsTheCurrentCellAtTheFirstDataCell) {
  form->grid.SetCol(4);
  form->grid.SetRow(5);
  WriteFile(Path("t.bin"), std::string(160, 'a'));
  Open(Path("t.bin"));
  EXPECT_EQ(form->grid.Col(), 1);
  EXPECT_EQ(form->grid.Row(), 1);
}

// The prompt is answered No before the file is found to be missing. Agreeing to drop the changes
// must not drop them yet: the text and the modified mark go only when a file is really loaded.
TEST_F(RecordFileTest, AMissingFileLeavesTableTitleAndModifiedAlone) {
  SetCellText(form->document, 1, 1, "kept");
  platform.answers = {Answer::No};
  Open(Path("missing.bin"));
  const std::string path = Path("missing.bin");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{SystemErrorText(ENOENT, &path)});
  EXPECT_EQ(platform.status[0], "");
  EXPECT_EQ(platform.title, "Binary record editor");
  EXPECT_TRUE(form->document.Modified());
  EXPECT_EQ(form->grid.Cell(1, 1), "kept");
  EXPECT_EQ(form->document.FileName(), "");  // a file not read does not become the current one
}

// The system can open a directory for reading, so the refusal has to be made by the open itself or
// by the first read. It is reported as the system's own error, and the table keeps its 5 rows.
TEST_F(RecordFileTest, ADirectoryIsNotOpened) {
  const std::string path = Path("d.bin");
  fs::create_directory(path);
  Open(path);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{SystemErrorText(EISDIR, &path)});
  EXPECT_EQ(platform.status[0], "");
  EXPECT_EQ(DataRows(), 5);
}

// Opening a pipe for reading normally waits until something opens it for writing, which nothing
// does here. The open has to find out that the path is no regular file without waiting, and leave
// the edited table alone.
TEST_F(RecordFileTest, APipeIsNotOpened) {
  SetCellText(form->document, 1, 1, "kept");
  const std::string path = Path("p.bin");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  ::alarm(20);  // a regression ends the run rather than hanging it
  platform.answers = {Answer::No};
  Open(path);
  ::alarm(0);
  // The box has just the name: a pipe has no length to compare with the record size.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Bad file\r\n" + path});
  EXPECT_EQ(platform.status[0], "");
  EXPECT_TRUE(form->document.Modified());
  EXPECT_EQ(form->grid.Cell(1, 1), "kept");
}

// The failure's box shows over the table as the records before the failure left it.
TEST(RecordReaderTest, FailureBoxShowsOverTheRecordsAlreadyRead) {
  // Notes the grid's row count at the moment a box is shown, which cannot be seen once the open
  // has returned.
  struct RowsAtBoxPlatform : FakePlatform {
    // Null until the window exists; it must be set before the first box, because ShowMessage reads
    // through it unchecked.
    const GridModel* grid = nullptr;
    std::vector<int> rowsAtBox;
    void ShowMessage(const std::string& text, const std::string& t, NoticeKind kind) override {
      rowsAtBox.push_back(grid->RowCount());
      // Passes the box on, so that it is still recorded in messages.
      FakePlatform::ShowMessage(text, t, kind);
    }
  };
  const TempDir temp("recedit-box");
  const fs::path& dir = temp.path;
  const std::string path = (dir / "t.bin").string();
  // Eight records of 160 bytes, each filled with its own letter, and one byte more: 8 * 160 + 1 =
  // 1281 bytes.
  FileBytes bytes;
  for (int i = 0; i < 8; ++i) bytes.Text(std::string(160, static_cast<char>('a' + i)));
  WriteFile(path, bytes.Text("x").data);
  RowsAtBoxPlatform platform;
  // Made after the platform, so the platform outlives the window that uses it.
  EditorWindow form(platform, (dir / "recedit").string(), {});
  form.Start();
  platform.grid = &form.grid;
  platform.fileDialogAnswers = {path};
  form.files.OpenChosen();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text,
            "Bad file\r\n" + path +
                "\r\nRecords of 5 fields take 160 bytes, but the file is 1281 bytes long: 0 "
                "bytes of header, 8 whole records and 1 byte more.");
  // The header row and 8 data rows: the table had already grown from its 5 rows when the box
  // appeared.
  EXPECT_EQ(platform.rowsAtBox, std::vector<int>{9});
  // The eighth record is filled with 'a' + 7 = 'h', and the first field shows 32 of its bytes.
  EXPECT_EQ(form.grid.Cell(1, 8), std::string(32, 'h'));
}

// The document is given a file name without any such file on disk, as the dialog needs the name
// alone. The empty answer stands for a cancelled dialog, after which the title is set again and no
// box appears.
TEST_F(RecordFileTest, OpenDialogStartsFromTheCurrentFile) {
  form->document.MarkSaved(Path("last.bin"));
  platform.fileDialogAnswers = {std::nullopt};
  platform.title = "before";
  form->files.OpenChosen();
  EXPECT_EQ(platform.fileDialogsShown, std::vector<std::string>{"open:" + Path("last.bin")});
  EXPECT_EQ(platform.title, "Binary record editor");
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(RecordFileTest, CancelledSaveDialogWritesNothingAndKeepsModified) {
  SetCellText(form->document, 1, 1, "x");
  platform.title = "before";
  platform.fileDialogAnswers = {std::nullopt};
  form->files.SaveAs();
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(form->document.Modified());
  EXPECT_EQ(platform.title, "Binary record editor");
  // The folder is still empty, so no temporary file was left either.
  EXPECT_EQ(OtherFiles(dir, {}), std::vector<std::string>{});
}

// Cancel at the prompt ends the command before the file dialog. The title stays "before" here,
// unlike after a cancelled dialog, which sets it again.
TEST_F(RecordFileTest, CancelAtTheSavePromptLeavesEverything) {
  SetCellText(form->document, 1, 1, "x");
  platform.title = "before";
  platform.answers = {Answer::Cancel};
  form->files.OpenChosen();
  EXPECT_EQ(platform.questions, std::vector<std::string>{"Data is modified. Save?"});
  EXPECT_TRUE(platform.fileDialogsShown.empty());
  EXPECT_EQ(platform.title, "before");
}

// The value 5 is saved to a.bin and edited to 6, then b.bin holding 9 is opened. Yes must write
// the 6 to a.bin before the table is replaced; saving later would write the 9.
TEST_F(RecordFileTest, YesAtTheSavePromptSavesToTheCurrentFileWithoutADialog) {
  SetLayout({{2, FieldType::Unsigned}}, 1);
  SetRow(1, {"5"});
  Save(Path("a.bin"));
  ASSERT_EQ(ReadFile(Path("a.bin")), FileBytes().U16(5).data);
  SetCellText(form->document, 1, 1, "6");
  WriteFile(Path("b.bin"), FileBytes().U16(9).data);
  // Forgets dialogs shown so far, so that the list below holds those of the open alone.
  platform.fileDialogsShown.clear();
  platform.answers = {Answer::Yes};
  Open(Path("b.bin"));
  EXPECT_EQ(platform.questions, std::vector<std::string>{"Data is modified. Save?"});
  EXPECT_EQ(platform.fileDialogsShown, std::vector<std::string>{"open:" + Path("a.bin")});
  EXPECT_EQ(ReadFile(Path("a.bin")), FileBytes().U16(6).data);
  EXPECT_EQ(Row(1), std::vector<std::string>{"9"});
}

// Without a file name, Yes has to ask for one, so two dialogs follow each other: the first answer
// names the new file, the second cancels the open. The open dialog then starts from new.bin, which
// shows that the save made it current.
TEST_F(RecordFileTest, YesAtTheSavePromptWithoutAFileNameShowsTheSaveDialog) {
  SetCellText(form->document, 1, 1, "x");
  platform.answers = {Answer::Yes};
  platform.fileDialogAnswers = {Path("new.bin"), std::nullopt};
  form->files.OpenChosen();
  EXPECT_EQ(platform.fileDialogsShown,
            (std::vector<std::string>{"save:", "open:" + Path("new.bin")}));
  // The s suffix keeps the zero byte in the expected text; a plain literal would end before it and
  // compare one character with two.
  EXPECT_EQ(ReadFile(Path("new.bin")).substr(0, 2), "x\0"s);
}

// The first command-line argument, without extension, opens the ".bin" file of that name once.
TEST_F(RecordFileTest, CommandLineOpenOnFirstPaint) {
  // 5 + 155 = 160 bytes, one record of the starting table.
  WriteFile(Path("data.bin"), FileBytes().Text("hello").Zeros(155).data);
  Start({Path("data")});
  form->OpenStartupFile();
  EXPECT_TRUE(platform.fileDialogsShown.empty());
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(form->grid.Cell(1, 1), "hello");
  EXPECT_EQ(form->document.FileName(), Path("data.bin"));
  EXPECT_EQ(platform.title, "Binary record editor - data.bin");
  EXPECT_TRUE(form->StartupFileDone());

  SetCellText(form->document, 1, 1, "edited");
  // A second call must do nothing: loading again would put "hello" back over the edit.
  form->OpenStartupFile();
  EXPECT_EQ(form->grid.Cell(1, 1), "edited");
}

// A relative name is made absolute and tidied as text: the folder "sub" is never created, so
// asking the system to follow the path as given would fail.
TEST_F(RecordFileTest, CommandLineNameIsExpandedAndKeepsItsExtension) {
  WriteFile(Path("data.bin"), std::string(160, 'r'));
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  Start({"./sub/../data"});
  form->OpenStartupFile();
  // Taken from the system rather than from dir, because the two spell the path differently when
  // the temporary folder is reached through a link.
  const std::string expected = (fs::current_path() / "data.bin").string();
  // The current folder belongs to the whole process, so it is put back for the tests that run
  // after this one.
  fs::current_path(before);
  EXPECT_EQ(form->document.FileName(), expected);
  EXPECT_EQ(form->grid.Cell(1, 1), std::string(32, 'r'));

  platform.messages.clear();
  Start({Path("data.dat")});
  form->OpenStartupFile();
  const std::string dat = Path("data.dat");
  // data.bin is there, but a name with an extension of its own is not given ".bin": the error must
  // name data.dat.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{SystemErrorText(ENOENT, &dat)});
}

// Row 2 is left empty between two good rows, so the save fails after a record that could be
// written. The old contents must survive this, which rules out writing straight into the target
// file.
TEST_F(RecordFileTest, AnEmptyUnsignedCellFailsTheSaveAndTheOldFileStays) {
  WriteFile(Path("t.bin"), "old contents");
  form->document.MarkSaved(Path("earlier.bin"));
  SetLayout({{2, FieldType::Unsigned}}, 3);
  SetRow(1, {"1"});
  SetRow(3, {"3"});
  platform.status[0] = "before";
  Save(Path("t.bin"));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"'' is not a valid integer value"});
  EXPECT_EQ(ReadFile(Path("t.bin")), "old contents");
  // What the failed save had begun to write must be removed as well.
  EXPECT_EQ(OtherFiles(dir, {"t.bin"}), std::vector<std::string>{});
  EXPECT_TRUE(form->document.Modified());
  EXPECT_EQ(platform.title, "Binary record editor");
  EXPECT_EQ(platform.status[0], "before");
  // The name changes only after a save that succeeded; otherwise the next plain save would go to
  // the file that was just refused.
  EXPECT_EQ(form->document.FileName(), Path("earlier.bin"));
}

// The title names the file as the user chose it, not where its link leads.
TEST_F(RecordFileTest, SaveThroughASymbolicLinkShowsTheLinksName) {
  WriteFile(Path("real.bin"), "old");
  fs::create_symlink(Path("real.bin"), Path("link.bin"));
  Save(Path("link.bin"));
  EXPECT_TRUE(platform.messages.empty());
  // The save went through the link into its target: 5 rows of 160 bytes in place of "old".
  EXPECT_EQ(ReadFile(Path("real.bin")).size(), 5u * 160u);
  EXPECT_EQ(platform.title, "Binary record editor - link.bin");
}

// The record-count item has 16 bits: a larger table is refused before anything is written.
TEST_F(RecordFileTest, RecordCountItemRefusesMoreThan65535Records) {
  form->settings.format.hasRecordCount = true;
  // One record more than 16 bits can count; cut to 16 bits, 65536 would be written as 0, a count
  // that the open refuses.
  SetLayout({{1, FieldType::Asciiz}}, 65536);
  SetCellText(form->document, 1, 1, "");
  MakeModified(form->document);
  WriteFile(Path("t.bin"), "old");
  Save(Path("t.bin"));
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{"The table has 65536 records, but the records count of the "
                                     "file holds at most 65535. Nothing was saved."});
  EXPECT_EQ(ReadFile(Path("t.bin")), "old");
  EXPECT_EQ(OtherFiles(dir, {"t.bin"}), std::vector<std::string>{});
  EXPECT_TRUE(form->document.Modified());

  platform.messages.clear();
  // One row fewer is exactly the limit and must be saved.
  ASSERT_TRUE(Resize(form->document, 1, 65535));
  Save(Path("t.bin"));
  EXPECT_TRUE(platform.messages.empty());
  const std::string bytes = ReadFile(Path("t.bin"));
  // The 2 bytes of the count, then one byte for each record.
  EXPECT_EQ(bytes.size(), 2u + 65535u);
  EXPECT_EQ(bytes.substr(0, 2), "\xff\xff");
}

// The header-length item has 16 bits: a field table it cannot count is refused before anything is
// written, with or without a record count.
TEST_F(RecordFileTest, HeaderLengthItemRefusesMoreThan16382Fields) {
  // The header length covers itself (2 bytes), the fields count (2) and 4 bytes for each field.
  // 16383 fields give 4 + 65532 = 65536, one more than 16 bits can hold.
  form->settings.format.hasHeaderLength = form->settings.format.hasFieldTable = true;
  // The record count adds 2 bytes to the header, yet the limit named in the box is the same in
  // both rounds.
  for (const bool counted : {false, true}) {
    form->settings.format.hasRecordCount = counted;
    platform.messages.clear();
    SetLayout(std::vector<FieldDesc>(16383, {1, FieldType::Asciiz}), 1);
    MakeModified(form->document);
    WriteFile(Path("t.bin"), "old");
    // After the first round the file was saved by the program and then written behind its back:
    // both saves of this round ask whether to replace it.
    if (counted) platform.answers = {Answer::Yes, Answer::Yes};
    Save(Path("t.bin"));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"The table has 16383 fields, but the header length of the "
                                       "file can count a field table of at most 16382. Nothing "
                                       "was saved."});
    EXPECT_EQ(ReadFile(Path("t.bin")), "old");
    EXPECT_EQ(OtherFiles(dir, {"t.bin"}), std::vector<std::string>{});

    platform.messages.clear();
    SetLayout(std::vector<FieldDesc>(16382, {1, FieldType::Asciiz}), 1);
    MakeModified(form->document);
    Save(Path("t.bin"));
    EXPECT_TRUE(platform.messages.empty());
    // 16382 fields give 4 + 65528 = 65532, which is 0xFFFC, and with the record count 65534, which
    // is 0xFFFE. The low byte comes first in the file.
    EXPECT_EQ(ReadFile(Path("t.bin")).substr(0, 2), counted ? "\xfe\xff" : "\xfc\xff");
  }
}

// A table without records and without header items is an empty file, not the old one.
TEST_F(RecordFileTest, EmptyTableEmptiesTheFile) {
  SetLayout({{2, FieldType::Unsigned}}, 0);
  WriteFile(Path("t.bin"), "old");
  Save(Path("t.bin"));
  EXPECT_TRUE(platform.messages.empty());
  // Nothing is written for this table, so the save still has to replace the file: skipping it
  // would leave "old" to be read as records.
  EXPECT_EQ(ReadFile(Path("t.bin")), "");
  EXPECT_EQ(platform.status[0], "Data is saved");
}

}  // namespace
}  // namespace recedit::testing
