// Bit-range columns: a layout line of ranges, the texts of their bits and the bytes they write.
#include "bit_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cell_row.h"
#include "exception.h"
#include "layout_c_text.h"
#include "layout_copybook_text.h"
#include "layout_file.h"
#include "record_bytes.h"
#include "record_file.h"
#include "record_file_writer.h"
#include "record_layout.h"
#include "row_encoding.h"
#include "stored_records.h"
#include "temp_dir.h"

namespace recedit {
namespace {

RecordLayoutSpec Layout(const std::string& text) { return ParseLayoutText(text, "t.layout"); }

TEST(BitRangeLayout, RangesAreColumnsOfOneUnitAndRoundTripUnchanged) {
  const std::string text =
      "id    u4\n"
      "flags u2 bits mode:3 enum off=0 on=1 auto=2 dirty:1 :4 level:8 hex\n"
      "      u4be bits a:1 :7 b:4 :2\n"
      "tail  u1\n";
  const RecordLayoutSpec layout = Layout(text);
  ASSERT_EQ(layout.fields.size(), 7u);
  EXPECT_EQ(layout.fields[1].name, "flags.mode");
  EXPECT_EQ(layout.fields[2].name, "flags.dirty");
  EXPECT_EQ(layout.fields[3].name, "flags.level");
  EXPECT_EQ(layout.fields[4].name, "a");
  EXPECT_EQ(layout.fields[5].name, "b");
  EXPECT_EQ(layout.fields[5].bits->Range().shift, 8);
  // The unit's bits no column shows (":4", and bits 1-7 and 14-31 of the unnamed unit) are kept.
  EXPECT_EQ(layout.fields[1].bits->Range().kept, 0x00F0u);
  EXPECT_EQ(layout.fields[4].bits->Range().kept, 0xFFFFF0FEu);
  EXPECT_EQ(LayoutText(layout), text);
  EXPECT_EQ(Layout(LayoutText(layout)), layout);

  const RecordLayout record = LayoutOf(layout.fields);
  EXPECT_EQ(record.recordSize, 4u + 2 + 4 + 1);
  std::vector<std::size_t> offsets;
  for (const RecordLayout::Field& f : record.fields) offsets.push_back(f.offset);
  EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 4, 4, 4, 6, 6, 10}));
  EXPECT_EQ(StoredFields(layout.fields).size(), 4u);
  EXPECT_EQ(StoredFields(layout.fields)[1].name, "flags");
}

// Columns moved within their unit are written at their places, and read back in that order.
TEST(BitRangeLayout, MovedRangesKeepTheirBits) {
  RecordLayoutSpec layout = Layout("f u2 bits x:3 y:5 :4 z:2\n");
  std::swap(layout.fields[0], layout.fields[2]);
  const std::string text = LayoutText(layout);
  EXPECT_EQ(text, "f u2 bits z@12:2 y@3:5 x@0:3\n");
  EXPECT_EQ(Layout(text), layout);
}

struct LayoutErrorCase {
  const char* text;
  const char* message;
};

class BitRangeLayoutErrors : public ::testing::TestWithParam<LayoutErrorCase> {};

TEST_P(BitRangeLayoutErrors, NameTheLineAndWhatIsWrong) {
  try {
    (void)Layout(GetParam().text);
    FAIL() << "read";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitRangeLayoutErrors,
    ::testing::Values(
        LayoutErrorCase{"f u1 bits a:5 b:4\n",
                        "t.layout:1: u1 bits: the range \"b:4\" does not fit the unit's 8 bits"},
        LayoutErrorCase{"f u2 bits a:4 b@2:4\n",
                        "t.layout:1: u2 bits: the range \"b@2:4\" overlaps another"},
        LayoutErrorCase{"f u2 bits :4\n",
                        "t.layout:1: u2 bits: \"bits\" needs at least one named range: bits "
                        "mode:3"},
        LayoutErrorCase{"f s4 bits a:1\n",
                        "t.layout:1: s4 bits: a: bit ranges need an integer of 1 to 8 bytes"},
        LayoutErrorCase{"f u2 bits hex a:1\n",
                        "t.layout:1: u2 bits: \"hex\" is no bit range: a range is name:bits, "
                        "name@first:bits or :bits"},
        LayoutErrorCase{"f u2 bits a:1 a:1\n", "t.layout:1: the name \"f.a\" is used twice"},
        LayoutErrorCase{"f.a u1\nf u2 bits a:1\n", "t.layout:2: the name \"f.a\" is used twice"},
        LayoutErrorCase{"f u2 bits a:3 dosdate\n",
                        "t.layout:1: u2 bits: a: dosdate needs 2 bytes"}));

// What a range's cell shows of its unit's bytes, and the bytes its text writes back, beside the
// other bits of the unit (which stay).
struct RangeCase {
  const char* layout;
  std::vector<std::uint8_t> unit;  // the unit's bytes as the file holds them
  std::vector<std::string> shown;  // each column's text
  std::vector<std::string> typed;  // texts written into the columns
  std::vector<std::uint8_t> saved;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.layout; }

class BitRangeTexts : public ::testing::TestWithParam<RangeCase> {};

TEST_P(BitRangeTexts, BytesToTextToBytes) {
  const RangeCase& c = GetParam();
  const RecordLayoutSpec spec = Layout(c.layout);
  const RowEncoder encoder(spec.fields, spec.fields.size());
  const RecordLayout& layout = encoder.Layout();
  ASSERT_EQ(layout.recordSize, c.unit.size());
  ASSERT_EQ(layout.fields.size(), c.shown.size());
  // Decoded as a cell stores it, then encoded as a save does: the same bytes.
  CellRow row;
  std::vector<char> scratch(DecodeScratchSize(layout));
  for (std::size_t j = 0; j < layout.fields.size(); ++j) {
    const RecordLayout::Field& f = layout.fields[j];
    EXPECT_EQ(std::string(f.Decode(c.unit.data() + f.offset, scratch.data())), c.shown[j]);
    row.Set(static_cast<int>(j) + 1, f.DecodeStored(c.unit.data() + f.offset, scratch.data()));
  }
  std::vector<std::uint8_t> record(layout.recordSize, 0xEE);
  encoder.Encode(row, record.data());
  EXPECT_EQ(record, c.unit);
  // Typed texts change their bits only; the kept bits come from the cells that were read.
  for (std::size_t j = 0; j < c.typed.size(); ++j) {
    if (!c.typed[j].empty()) row.Set(static_cast<int>(j) + 1, c.typed[j]);
  }
  std::fill(record.begin(), record.end(), 0xEE);
  encoder.Encode(row, record.data());
  EXPECT_EQ(record, c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeValues, BitRangeTexts,
    ::testing::Values(
        // Bits count from the least significant bit of the little-endian value.
        RangeCase{"f u2 bits mode:3 dirty:1 :4 level:8\n",
                  {0xA5, 0x81},
                  {"5", "0", "129"},
                  {"7", "1", ""},
                  {0xAF, 0x81}},
        // All bits set, and zero.
        RangeCase{"f u2 bits a:3 b:1 :4 c:8\n",
                  {0xFF, 0xFF},
                  {"7", "1", "255"},
                  {"0", "", ""},
                  {0xF8, 0xFF}},
        RangeCase{
            "f u2 bits a:3 b:1 :4 c:8\n", {0, 0}, {"0", "0", "0"}, {"", "", "255"}, {0, 0xFF}},
        // The top bit of the unit, in both byte orders.
        RangeCase{"f u4 bits low:31 top:1\n",
                  {0, 0, 0, 0x80},
                  {"0", "1"},
                  {"2147483647", "0"},
                  {0xFF, 0xFF, 0xFF, 0x7F}},
        RangeCase{"f u4be bits low:31 top:1\n",
                  {0x80, 0, 0, 0x01},
                  {"1", "1"},
                  {"", "0"},
                  {0x00, 0, 0, 0x01}},
        RangeCase{"f u8 bits all:64 hex\n",
                  {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                  {"0xFFFFFFFFFFFFFFFF"},
                  {"0x8000000000000000"},
                  {0, 0, 0, 0, 0, 0, 0, 0x80}},
        // Own formats; a value without a label shows its number.
        RangeCase{"f u1 bits m:2 enum off=0 on=1 b:6 bin\n",
                  {0b1011'0110},
                  {"2", "0b101101"},
                  {"on", "0b1"},
                  {0b0000'0101}},
        // Bits no column shows are kept, whatever the columns write.
        RangeCase{
            "f u2be bits :4 a:4 :4 b:4\n", {0xAB, 0xCD}, {"12", "10"}, {"0", ""}, {0xAB, 0x0D}}));

TEST(BitRangeTexts, TextsBeyondTheRangeAreRefusedOrCut) {
  const RecordLayoutSpec spec = Layout("f u2 bits a:3 b:13\n");
  const FieldCodec& a = CodecOrString(spec.fields[0]);
  EXPECT_TRUE(a.IsValue("7", 2));
  EXPECT_FALSE(a.IsValue("8", 2));
  EXPECT_FALSE(a.IsValue("-1", 2));
  EXPECT_TRUE(a.PrefixAllowed("7", 2));
  EXPECT_FALSE(a.PrefixAllowed("9", 2));
  EXPECT_FALSE(a.PrefixAllowed("-", 2));
  std::string text = "13";
  EXPECT_TRUE(a.Fit(text, 2, true));
  EXPECT_EQ(text, "5");
  EXPECT_EQ(a.Limits("13", "5", 2), "0 to 7 (3 bits)");
  EXPECT_EQ(std::string(a.DefaultText()), "0");
  EXPECT_EQ(CodecOrString(spec.fields[1]).WidestText(2), "8191");
}

// C and COBOL are given the unit as its one integer: the same bytes in every byte order.
TEST(BitRangeLayout, CAndCobolHoldTheUnitAsAnInteger) {
  const RecordLayoutSpec layout = Layout("id u1\nflags u2 bits a:3 b:5\n");
  const std::string c = LayoutCText(layout, "rec", "t.layout");
  EXPECT_NE(c.find("  uint16_t flags; /* bits a:3 b:5 */\n"), std::string::npos) << c;
  EXPECT_NE(c.find("sizeof(struct rec) == 3"), std::string::npos) << c;
  const std::string cobol = LayoutCopybookText(layout, "REC", "t.layout");
  EXPECT_NE(cobol.find("05  FLAGS\n               PIC 9(4) COMP-5.\n"), std::string::npos) << cobol;
  EXPECT_EQ(cobol.find("05  A"), std::string::npos) << cobol;
}

// A file's field table lists a unit of ranges as its one integer; read with the layout, the file
// gives the ranges back.
TEST(BitRangeFiles, AFieldTableHoldsTheUnitOnce) {
  testing::TempDir dir{"recedit-bit-table"};
  const std::string path = (dir.path / "t.bin").string();
  const RecordLayoutSpec spec = Layout("id u1\nflags u2 bits mode:3 :5 level:8\n");
  HeaderItems format;
  format.hasHeaderLength = true;
  format.hasFieldTable = true;
  format.hasRecordCount = true;
  {
    RecordFileWriter writer(path, format, spec.fields, {});
    std::uint8_t* record = writer.NextRecord();
    record[0] = 9;
    record[1] = 0xFD;
    record[2] = 0x42;
    writer.Finish();
  }
  // Header length 2 + 2, a table of 2 fields, a count of 1; then the record.
  testing::FileBytes expected;
  expected.U16(2 + 2 + 8 + 2).U16(2).Field(1, FieldType::Unsigned).Field(2, FieldType::Unsigned);
  expected.U16(1).U(9, 1).U16(0x42FD);
  EXPECT_EQ(testing::ReadFile(path), expected.data);

  const RecordFileContent withLayout = ReadRecordFile(path, format, spec.fields, 0);
  ASSERT_TRUE(withLayout.loaded) << withLayout.failure.value_or("");
  EXPECT_TRUE(withLayout.problems.empty());
  ASSERT_TRUE(withLayout.fields.has_value());
  EXPECT_EQ(*withLayout.fields, spec.fields);
  RecordScratch scratch;
  ASSERT_TRUE(withLayout.records->Decode(0, scratch));
  std::vector<std::string> texts;
  for (const std::string_view stored : scratch.texts) texts.emplace_back(CellTextOf(stored));
  EXPECT_EQ(texts, (std::vector<std::string>{"9", "5", "66"}));

  const RecordFileContent alone = ReadRecordFile(path, format, {}, 0);
  ASSERT_TRUE(alone.fields.has_value());
  EXPECT_EQ(alone.fields->size(), 2u);
}

}  // namespace
}  // namespace recedit
