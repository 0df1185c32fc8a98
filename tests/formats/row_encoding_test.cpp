/*
 * Checks that EncodeRow yields for a table row the same bytes that WriteRecordFile stores for it.
 * A document is filled through one Change, saved to a temporary file, and each record in that file
 * is compared with the encoded row. A second test covers a text that has no valid encoding, which
 * is marked in the result instead of ending the call.
 */
#include "row_encoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "record_file.h"
#include "record_header.h"
#include "temp_dir.h"

namespace recedit {
namespace {

// A table of these fields and rows, in one step.
void Fill(Document& document, const std::vector<FieldDesc>& fields,
          const std::vector<std::vector<std::string>>& rows) {
  Change change(document, "fill");
  // Cells are addressed from 1 in both directions, so the table needs one column and one row more
  // than there are fields and records.
  change.SetSize(static_cast<int>(fields.size()) + 1, static_cast<int>(rows.size()) + 1);
  change.SetFields(fields);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      change.SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, rows[r][c]);
    }
  }
  change.Commit({});
}

// The pane's bytes of every record are the bytes a save writes for it, a string's bytes after
// its zero included.
TEST(EncodeRow, IsWhatASaveWrites) {
  Document document;
  const std::vector<FieldDesc> fields = {{6, FieldType::Asciiz},
                                         {2, FieldType::Unsigned},
                                         {4, FieldType::SignedBE},
                                         {8, FieldType::Float},
                                         {3, FieldType::Hex}};
  // The rows mix ordinary values with edge cases: bytes above 7F, empty texts, the largest 16-bit
  // number, negative zero, nan, an odd number of hex digits and a string with a zero inside.
  Fill(document, fields,
       {{"ab", "513", "-2", "-0", "A1B"},
        {"\xe9t\xe9", "0", "7", "nan", ""},
        {"", "65535", "0", "1e+300", "FFFFFF"},
        {std::string("ab\0cd", 5), "1", "1", "1", "00"}});
  testing::TempDir dir("recedit-row-encoding");
  const std::string path = (dir.path / "rows.bin").string();
  HeaderItems format;
  format.hasFieldTable = true;
  WriteRecordFile(path, format, document);
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t header = EncodeRecordHeader(format, fields, 4).size();
  // A record takes 6 + 2 + 4 + 8 + 3 = 23 bytes, so the fourth starts 69 bytes after the header.
  // This makes sure the save kept the bytes after the inner zero before rows are compared with it.
  ASSERT_EQ(file.substr(header + 3 * 23, 6), std::string("ab\0cd\0", 6));
  for (int r = 1; r <= 4; ++r) {
    const EncodedRow encoded = EncodeRow(document, r);
    ASSERT_EQ(encoded.bytes.size(), 23u);
    // EncodeRow counts rows from 1, while the first record lies at offset 0 after the header.
    const std::string saved = file.substr(header + (r - 1) * 23, 23);
    EXPECT_EQ(std::string(encoded.bytes.begin(), encoded.bytes.end()), saved) << "record " << r;
    EXPECT_EQ(encoded.refused, std::vector<bool>(5, false));
  }
  const EncodedRow first = EncodeRow(document, 1);
  // The fields start at 0, 6, 8, 12 and 20. Offset 5 is the last byte of the first field, 22 the
  // last of the record, and 23 belongs to no field.
  EXPECT_EQ(FieldAtOffset(first.fields, 0), 0);
  EXPECT_EQ(FieldAtOffset(first.fields, 5), 0);
  EXPECT_EQ(FieldAtOffset(first.fields, 6), 1);
  EXPECT_EQ(FieldAtOffset(first.fields, 22), 4);
  EXPECT_EQ(FieldAtOffset(first.fields, 23), -1);
}

TEST(EncodeRow, ATextASaveWouldRefuseShowsZerosAndIsMarked) {
  Document document;
  Fill(document, {{2, FieldType::Unsigned}, {2, FieldType::Hex}}, {{"1x", "0102"}});
  const EncodedRow encoded = EncodeRow(document, 1);
  EXPECT_EQ(encoded.bytes, (std::vector<std::uint8_t>{0, 0, 1, 2}));
  EXPECT_EQ(encoded.refused, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace recedit
