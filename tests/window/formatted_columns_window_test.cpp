// Formatted columns in the window, on a file opened as a person opens one (thousands of records, a
// row cache of one row) and on the same texts typed. Column › Display as…: every cell shows the
// format, texts typed in it write their numbers, Save layout writes the formats, and the saved
// file holds the bytes it held. Find and Replace see the shown texts, or the numbers beneath.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display_format_dialog_logic.h"
#include "find_dialog_logic.h"
#include "opened_table.h"
#include "record_file_support.h"

namespace recedit::testing {
namespace {

constexpr int kRecords = 3000;
enum Column { kTime = 1, kPrice, kMode, kName };
const std::vector<FieldDesc> kFields = {{4, FieldType::Unsigned},
                                        {4, FieldType::Signed},
                                        {1, FieldType::Unsigned},
                                        {6, FieldType::Asciiz}};

const TableRows& Rows() {
  static const TableRows rows = [] {
    TableRows made;
    for (int r = 0; r < kRecords; ++r) {
      made.push_back({std::to_string(1734468519 + r * 3600), std::to_string(r * 7 - 10000),
                      std::to_string(r % 3), "n" + std::to_string(r)});
    }
    return made;
  }();
  return rows;
}

int ChoiceOf(std::string_view word) {
  const auto choices = DisplayFormatChoices();
  const auto it = std::find_if(choices.begin(), choices.end(),
                               [&](const DisplayFormatChoice& c) { return c.word == word; });
  return it == choices.end() ? -1 : static_cast<int>(it - choices.begin());
}

class DisplayFormatDialogTest : public OneRowCache,
                                public RecordFileTest,
                                public ::testing::WithParamInterface<TableSource> {
 protected:
  void SetUp() override {
    RecordFileTest::SetUp();
    ShowTable(GetParam(), kFields, Rows());
    if (GetParam() == TableSource::Typed) WritableDocument(*form).ClearHistory(false);
  }
  DisplayFormatDialogLogic Dialog(int col) {
    form->Grid().SetCol(col);
    form->Grid().SetRow(2);
    return form->NewDisplayFormatDialog();
  }
  // Chooses format in the dialog of column col and presses OK.
  void SetFormat(int col, std::string_view word, std::string parameters = {}) {
    DisplayFormatDialogLogic dialog = Dialog(col);
    ASSERT_EQ(dialog.ShowCurrentColumn(), "");
    dialog.FormatItem = ChoiceOf(word);
    (dialog.TakesLabels() ? dialog.LabelsText : dialog.DigitsText) = std::move(parameters);
    ASSERT_TRUE(dialog.Apply());
  }
  // Types text into the cell key by key, as the in-place editor hands each text on, and ends the
  // edit.
  void Type(int col, int row, const std::string& text) {
    form->Grid().SetCol(col);
    form->Grid().SetRow(row);
    form->Grid().ShowEditor();
    for (std::size_t n = 1; n <= text.size(); ++n)
      form->Grid().EditorTextChanged(text.substr(0, n));
    form->Grid().HideEditor();
  }
  std::string SaveAndRead() {
    if (GetParam() == TableSource::Opened) {
      form->Files().Save();
    } else {
      Save(Path("records.bin"));
    }
    EXPECT_TRUE(MessageTexts().empty());
    return ReadFile(Path("records.bin"));
  }
};

TEST_P(DisplayFormatDialogTest, FormatsShowTypeAndSaveTheirNumbers) {
  SetFormat(kTime, "time");
  EXPECT_EQ(UndoItemText(form->Content()), "&Undo display format");
  SetFormat(kPrice, "scale", "2");
  SetFormat(kMode, "enum", "off=0 on=1 auto=2");
  EXPECT_EQ(form->Grid().CellText(kTime, 1), "2024-12-17 20:48:39");
  EXPECT_EQ(form->Grid().CellText(kPrice, kRecords), "109.93");
  EXPECT_EQ(form->Grid().CellText(kMode, kRecords), "auto");
  EXPECT_EQ(form->Grid().CellText(kMode, kRecords - 1), "on");

  // The dialog opened again shows what the column has.
  DisplayFormatDialogLogic again = Dialog(kMode);
  ASSERT_EQ(again.ShowCurrentColumn(), "");
  EXPECT_EQ(again.FormatItem, ChoiceOf("enum"));
  EXPECT_EQ(again.LabelsText, "off=0 on=1 auto=2");

  Type(kTime, 2500, "2030-01-01 00:00:00");
  Type(kPrice, 2500, "-0.05");
  Type(kMode, 2500, "auto");
  EXPECT_EQ(form->Grid().CellText(kMode, 2500), "auto");
  platform.fileDialogAnswers = {Path("out.layout")};
  form->Layouts().SaveChosen();
  EXPECT_EQ(ReadFile(Path("out.layout")), "u4 time\ni4 scale 2\nu1 enum off=0 on=1 auto=2\ns6\n");

  TableRows expected = Rows();
  expected[2499] = {"1893456000", "-5", "2", "n2499"};
  const std::string saved = SaveAndRead();
  EXPECT_EQ(saved, EncodedRecords(kFields, expected));
}

TEST_P(DisplayFormatDialogTest, UndoGivesTheNumbersBack) {
  SetFormat(kPrice, "hex");
  EXPECT_EQ(form->Grid().CellText(kPrice, 1), "0xFFFFD8F0");
  form->UndoRedo().Undo();
  EXPECT_EQ(form->Grid().CellText(kPrice, 1), "-10000");
  EXPECT_EQ(DisplayFormatText(form->Content().Fields()[kPrice - 1]), "");
  EXPECT_FALSE(form->Content().CanUndo());
  EXPECT_EQ(SaveAndRead(), EncodedRecords(kFields, Rows()));
}

TEST_P(DisplayFormatDialogTest, RefusesWhatNoColumnCanShowAndChangesNothing) {
  DisplayFormatDialogLogic text = Dialog(kName);
  EXPECT_NE(text.ShowCurrentColumn(), "");
  DisplayFormatDialogLogic price = Dialog(kPrice);
  ASSERT_EQ(price.ShowCurrentColumn(), "");
  price.FormatItem = ChoiceOf("scale");
  price.DigitsText = "x";
  EXPECT_THROW(price.Apply(), Exception);
  price.FormatItem = ChoiceOf("dosdate");
  EXPECT_THROW(price.Apply(), Exception);
  price.FormatItem = ChoiceOf("enum");
  price.LabelsText = "on=1 off=1";
  EXPECT_THROW(price.Apply(), Exception);
  EXPECT_FALSE(form->Content().CanUndo());
  EXPECT_EQ(form->Grid().CellText(kPrice, 1), "-10000");
}

TEST_P(DisplayFormatDialogTest, FindSeesTheShownTextsOrWithRawValuesTheNumbers) {
  SetFormat(kPrice, "scale", "2");
  SetFormat(kMode, "enum", "off=0 on=1 auto=2");
  FindDialogLogic find(form->Grid(), form->Search());
  find.wholeCell = true;
  const auto findFrom = [&](GridCell from, std::string text, bool raw) {
    form->Grid().MakeCurrent(from);
    find.findText = std::move(text);
    find.rawValues = raw;
    find.FindNext();
    return GridCell{form->Grid().Col(), form->Grid().Row()};
  };
  EXPECT_EQ(findFrom({1, 1}, "on", false), (GridCell{kMode, 2}));
  EXPECT_EQ(findFrom({1, 1}, "-99.93", false), (GridCell{kPrice, 2}));
  EXPECT_EQ(findFrom({1, 1}, "-9993", true), (GridCell{kPrice, 2}));
  EXPECT_EQ(findFrom({1, 2500}, "1", true), (GridCell{kMode, 2501}));
  EXPECT_EQ(platform.beeps, 0);
  // The shown texts hold no "1" and no "-9993".
  EXPECT_EQ(findFrom({1, 1}, "1", false), (GridCell{1, 1}));
  EXPECT_EQ(findFrom({1, 1}, "-9993", false), (GridCell{1, 1}));
  EXPECT_EQ(platform.beeps, 2);

  // Replace all in the numbers: a number writes its value, a text that is none is left.
  find.findText = "2";
  find.rawValues = true;
  find.replaceText = "x";
  find.ReplaceAll();
  find.replaceText = "0";
  find.ReplaceAll();
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{
                "Replaced 0 cells; 1000 cells were left because the result does not fit their "
                "field.",
                "Replaced 1000 cells."}));
  platform.messages.clear();
  EXPECT_EQ(form->Grid().CellText(kMode, kRecords), "off");
  TableRows expected = Rows();
  for (auto& row : expected) row[kMode - 1] = row[kMode - 1] == "2" ? "0" : row[kMode - 1];
  EXPECT_EQ(SaveAndRead(), EncodedRecords(kFields, expected));
}

INSTANTIATE_TEST_SUITE_P(TypedAndOpened, DisplayFormatDialogTest,
                         ::testing::Values(TableSource::Typed, TableSource::Opened),
                         [](const auto& info) { return SourceName(info.param); });

}  // namespace
}  // namespace recedit::testing
