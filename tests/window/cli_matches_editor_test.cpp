// recedit-cli against the editor: export gives what the editor's copy of the whole table puts on
// the clipboard, and import writes what the editor saves after pasting the same table.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli_args.h"
#include "cli_run.h"
#include "record_file_support.h"
#include "record_layout.h"

namespace recedit::testing {
namespace {

// Random tables with one fixed set of columns go through both the command line tool and the
// editor's form, and the two results must be equal byte for byte. The export test starts from a
// generated record file and compares texts; the import test starts from a generated text table and
// compares the saved files. The test parameter picks the header format and also seeds the
// generator, so a failing case can be repeated.
const std::vector<FieldDesc> kFields = {{6, FieldType::Asciiz},
                                        {1, FieldType::Unsigned},
                                        {3, FieldType::Asciiz},
                                        {8, FieldType::Unsigned},
                                        {3, FieldType::Unsigned}};
// Must list the same types and lengths as kFields in the same order, because the tool gets its
// columns from this string and the editor from the vector.
constexpr const char* kFieldList = "s6,u1,s3,u8,u3";

// Cells the clipboard can carry: no TAB, CR, LF or zero byte; high bytes and quotes included.
std::string RandomText(std::mt19937_64& random, const FieldDesc& field) {
  if (field.type == FieldType::Unsigned) {
    std::uint64_t value = random();
    // Keeps the value within the field's bytes: length 3 gives a mask of 16777215. Length 8 skips
    // the mask, as shifting a 64-bit value by 64 is undefined.
    if (field.length < 8) value &= (std::uint64_t{1} << (8 * field.length)) - 1;
    return std::to_string(value);
  }
  // The length runs from 0 to one less than the field, so a field of 6 gets at most 5 characters
  // and keeps room for the closing zero byte.
  std::string text(random() % field.length, ' ');
  for (char& c : text)
    c = static_cast<char>(random() % 2 ? ' ' + random() % 95 : 0x80 + random() % 128);
  return text;
}

class CliMatchesEditorTest : public RecordFileTest, public ::testing::WithParamInterface<int> {
 protected:
  // Runs the tool with the format's header items.
  int RunCli(std::vector<std::string> args, const HeaderItems& format) {
    const std::vector<std::string> items = ItemArgs(format);
    args.insert(args.end(), items.begin(), items.end());
    std::ostringstream printed, errors;
    cli::CliIo io{printed, errors, 0, 1, dir.string() + "/", "test"};
    const int code = cli::RunCli(args, io);
    EXPECT_EQ(errors.str(), "");
    return code;
  }

  // A file of random records under format, as the editor would save it.
  std::string WriteRandomFile(const HeaderItems& format, std::mt19937_64& random) {
    const std::uint64_t records = 1 + random() % 30;
    FileBytes bytes = Header(format, kFields, records);
    const RecordLayout layout = LayoutOf(kFields);
    std::string record(layout.recordSize, '\0');
    for (std::uint64_t r = 0; r < records; ++r) {
      for (std::size_t j = 0; j < kFields.size(); ++j) {
        const auto& f = layout.fields[j];
        // Each field is encoded at its own offset in a buffer of one record's size, which is then
        // appended after the header.
        f.Encode(RandomText(random, kFields[j]),
                 reinterpret_cast<std::uint8_t*>(record.data() + f.offset));
      }
      bytes.data += record;
    }
    const std::string path = Path("records.bin");
    WriteFile(path, bytes.data);
    return path;
  }
};

TEST_P(CliMatchesEditorTest, ExportIsTheEditorsCopyOfTheWholeTable) {
  const HeaderItems format = FormatNumber(GetParam());
  std::mt19937_64 random(GetParam());
  const std::string path = WriteRandomFile(format, random);

  form->settings.format = format;
  SetLayout(kFields, 1);
  Open(path);
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{});
  form->grid.SetSelection({1, 1, DataCols(), DataRows()});
  form->clipboard.Copy();
  ASSERT_TRUE(platform.clipboard.has_value());
  std::string clipboard = *platform.clipboard;
  // Only row ends can match here, since the generated cells hold no CR or LF.
  for (std::size_t p; (p = clipboard.find("\r\n")) != std::string::npos;)
    clipboard.replace(p, 2, "\n");

  // The scripted clipboard holds the cells' bytes, each a Latin-1 character.
  ASSERT_EQ(RunCli({"export", path, "-o", Path("out.tsv"), "--fields", kFieldList, "--encoding",
                    "latin1"},
                   format),
            0);
  const std::string exported = ReadFile(Path("out.tsv"));
  // The copied text has no line end after its last row, while the exported file does.
  EXPECT_EQ(exported, clipboard + "\n");
}

TEST_P(CliMatchesEditorTest, ImportIsWhatTheEditorSavesAfterPastingTheTable) {
  const HeaderItems format = FormatNumber(GetParam());
  // Seeds 100 to 131 keep these tables apart from those of the export test, which uses 0 to 31.
  std::mt19937_64 random(100 + GetParam());
  std::string table;
  const int records = 1 + static_cast<int>(random() % 30);
  for (int r = 0; r < records; ++r) {
    for (std::size_t j = 0; j < kFields.size(); ++j) {
      if (j > 0) table += '\t';
      table += RandomText(random, kFields[j]);
    }
    table += '\n';
  }
  WriteFile(Path("table.tsv"), table);
  ASSERT_EQ(RunCli({"import", Path("table.tsv"), "-o", Path("cli.bin"), "--fields", kFieldList,
                    "--encoding", "latin1"},
                   format),
            0);

  form->settings.format = format;
  SetLayout(kFields, 1);
  form->grid.SetCol(1);
  form->grid.SetRow(1);
  platform.clipboard = table;
  // The layout starts with one row, so a single record fits without a question. Scripting the
  // answer only for more records matches the later check that no question went unanswered.
  if (records > 1) platform.answers = {Answer::Yes};  // grow the table
  form->clipboard.PasteIfEnabled();
  Save(Path("editor.bin"));
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(platform.unansweredQuestions, 0);
  EXPECT_EQ(ReadFile(Path("cli.bin")), ReadFile(Path("editor.bin")));
}

INSTANTIATE_TEST_SUITE_P(EveryHeaderItemCombination, CliMatchesEditorTest, ::testing::Range(0, 32));

}  // namespace
}  // namespace recedit::testing
