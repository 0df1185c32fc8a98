/*
 * Builds files from random field contents, opens each one and saves it under another name, then
 * compares the two files byte for byte. The table's texts are not looked at: a text that lost or
 * changed a byte on the way would show as a difference in the saved file. The parameters vary the
 * record layout and the header items around it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "record_file_support.h"

namespace recedit::testing {
namespace {

// Files written by other programs, open then save: the same bytes come back.
struct RoundTripCase {
  const char* name;
  std::vector<FieldDesc> fields;
  HeaderItems format;
};

class RoundTripTest : public RecordFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, OpenThenSaveGivesTheSameBytes) {
  const RoundTripCase& c = GetParam();
  // The fixed seed gives the same three files on each run, so a failure can be repeated from its
  // round number.
  std::mt19937_64 random(12345);
  for (int round = 0; round < 3; ++round) {
    // From 1 to 300 records, never 0: an open complains about a record count of zero and loads
    // nothing.
    const std::uint64_t records = 1 + random() % 300;
    FileBytes bytes = Header(c.format, c.fields, records);
    for (std::uint64_t r = 0; r < records; ++r) {
      for (const FieldDesc& d : c.fields) {
        if (d.type == FieldType::Unsigned) {
          bytes.U(random(), d.length);
          continue;
        }
        // Any bytes but zero, then zeros: a field may hold no zero byte at all.
        const std::size_t length = random() % (d.length + 1u);
        // The length runs from 0 to the whole field. In a 4-byte field, length 4 leaves no room
        // for a zero, and length 0 makes an empty string.
        for (std::size_t i = 0; i < length; ++i) {
          bytes.data.push_back(static_cast<char>(1 + random() % 255));
        }
        bytes.Zeros(d.length - length);
      }
    }
    WriteFile(Path("in.bin"), bytes.data);

    Start({});
    form->settings.format = c.format;
    // Without a field table in the header, the open takes the fields from the table, so they are
    // set first. The 0 rows make the row count come from the file.
    SetLayout(c.fields, 0);
    Open(Path("in.bin"));
    Save(Path("out.bin"));
    // Checked before the bytes, so that a complaint from the open or the save is shown by its own
    // text.
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{});
    ASSERT_EQ(DataRows(), static_cast<int>(records));
    ASSERT_EQ(ReadFile(Path("out.bin")), bytes.data) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RoundTripTest,
    ::testing::Values(RoundTripCase{"OneByteStrings", {{1, FieldType::Asciiz}}, {}},
                      RoundTripCase{"MixedWithoutHeader",
                                    {{4, FieldType::Asciiz},
                                     {1, FieldType::Unsigned},
                                     {3, FieldType::Unsigned},
                                     {8, FieldType::Unsigned},
                                     {7, FieldType::Asciiz}},
                                    {}},
                      RoundTripCase{"MixedWithEveryItem",
                                    {{4, FieldType::Asciiz},
                                     {1, FieldType::Unsigned},
                                     {3, FieldType::Unsigned},
                                     {8, FieldType::Unsigned},
                                     {7, FieldType::Asciiz}},
                                    {.id = "REC",
                                     .versionMajor = 3,
                                     .versionMinor = 1,
                                     .hasHeaderLength = true,
                                     .hasFieldTable = true,
                                     .hasRecordCount = true}},
                      RoundTripCase{"WideStringsWithFieldTable",
                                    {{300, FieldType::Asciiz}, {2, FieldType::Unsigned}},
                                    {.id = "", .hasFieldTable = true, .hasRecordCount = true}},
                      RoundTripCase{"EveryUnsignedLength",
                                    {{1, FieldType::Unsigned},
                                     {2, FieldType::Unsigned},
                                     {3, FieldType::Unsigned},
                                     {4, FieldType::Unsigned},
                                     {5, FieldType::Unsigned},
                                     {6, FieldType::Unsigned},
                                     {7, FieldType::Unsigned},
                                     {8, FieldType::Unsigned}},
                                    {.id = "", .hasHeaderLength = true, .hasFieldTable = true}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace recedit::testing
