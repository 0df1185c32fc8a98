// The editor on records GnuCOBOL wrote: opened through their copybook they show the values the
// program displays, and a file edited and saved is read back by COBOL with the new values.
#include <gtest/gtest.h>

#include "cobol_pay_records.h"
#include "record_file_support.h"

namespace recedit::testing {
namespace {

class CobolEditor : public RecordFileTest {};

TEST_F(CobolEditor, ShowsWhatCobolWroteAndSavesWhatCobolReadsBack) {
  BuildPayPrograms(dir);
  const std::vector<std::string> shown = RunPayProgram(dir, "writer", Path("pay.dat"));
  ASSERT_EQ(shown.size(), 4u);
  ASSERT_TRUE(form->Files().OpenWithLayout(Path("pay.dat"), Path("pay.cpy"), CHeaderOptions{}));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  ASSERT_EQ(DataRows(), 3000);
  EXPECT_EQ(Row(1), DisplayedCells(shown[0]));
  EXPECT_EQ(Row(1234), DisplayedCells(shown[1]));
  EXPECT_EQ(Row(3000), DisplayedCells(shown[2]));

  // A text, a zoned count and a packed amount, pasted as a user pastes them.
  form->Grid().SetCol(1);
  form->Grid().SetRow(1234);
  platform.clipboard = "Zed\t42\t-1234567.8\n";
  form->Clipboard().PasteIfEnabled();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  form->Files().Save();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});

  std::vector<std::string> expected = DisplayedCells(shown[1]);
  expected[0] = "Zed";
  expected[1] = "42";
  expected[2] = "-1234567.80";
  EXPECT_EQ(Row(1234), expected);
  const std::vector<std::string> read = RunPayProgram(dir, "reader", Path("pay.dat"));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(DisplayedCells(read[0]), expected);
}

// A copybook does not say its code page: Load layout asks, and the bytes read in the one chosen.
TEST_F(CobolEditor, LoadLayoutAsksTheCodePageOfACopybook) {
  WriteFile(Path("r.cpy"), "01 R.\n 05 T PIC X(3).\n 05 N PIC S9(3).\n");
  SetLayout({{3, FieldType::Hex}, {3, FieldType::Hex}}, 1);
  SetRow(1, {"C1C2C3", "F1F2D3"});
  platform.fileDialogAnswers = {Path("r.cpy")};
  platform.choiceAnswers = {1};
  form->Layouts().LoadChosen();
  EXPECT_EQ(platform.choicesShown, std::vector<std::string>{"Text and zoned fields:"});
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(Row(1), (std::vector<std::string>{"ABC", "-123"}));
}

}  // namespace
}  // namespace recedit::testing
