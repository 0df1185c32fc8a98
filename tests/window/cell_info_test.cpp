// Status panel 1 names the current column's type and length: it follows every change of that
// descriptor, not only moves of the current cell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "column_type_dialog_logic.h"
#include "record_file_support.h"
#include "table_size_dialog_logic.h"

namespace recedit::testing {
namespace {

class CellInfoTest : public RecordFileTest {
 protected:
  // The panel without its field and record numbers.
  [[nodiscard]] std::string ShownType() const {
    const std::string& text = platform.status[1];
    return text.substr(text.find(' ') + 1);
  }
  void ConvertCurrentColumn(int typeItem, const std::string& size) {
    SelectWholeColumns(form->grid, form->grid.Col(), form->grid.Col());
    ColumnTypeDialog dialog(form->document, form->grid, form->runner, form->status);
    dialog.ShowCurrentColumn();
    dialog.typeItem = typeItem;
    dialog.sizeText = size;
    ASSERT_EQ(dialog.Apply(), ColumnTypeResult::Applied);
  }
};

// One way through, each step changing the descriptor under the current cell in another way. Some
// steps of the history are taken straight from the document, which leaves the current cell where
// it is.
TEST_F(CellInfoTest, FollowsEveryChangeOfTheCurrentColumnsDescriptor) {
  struct Step {
    const char* name;
    std::function<void()> change;
    const char* shown;
  };
  const std::vector<Step> steps = {
      {"open",
       [&] {
         form->settings.format.hasFieldTable = true;
         WriteFile(Path("t.bin"), FileBytes()
                                      .U16(2)
                                      .Field(2, FieldType::Signed)
                                      .Field(4, FieldType::Unsigned)
                                      .U16(7)
                                      .U(9, 4)
                                      .data);
         Open(Path("t.bin"));
       },
       "Signed integer 2 byte(s)"},
      {"type change", [&] { ConvertCurrentColumn(0, "8"); }, "ASCIIZ string 8 byte(s)"},
      {"its undo", [&] { form->history.Undo(); }, "Signed integer 2 byte(s)"},
      {"its redo", [&] { form->history.Redo(); }, "ASCIIZ string 8 byte(s)"},
      {"a column moved onto the cursor",
       [&] {
         form->grid.SetCol(1);
         form->grid.MoveColumn(2, 1);
       },
       "Unsigned integer 4 byte(s)"},
      {"the move undone, the column away", [&] { (void)form->document.Undo(); },
       "ASCIIZ string 8 byte(s)"},
      {"a paste growing the table",
       [&] {
         form->grid.SetCol(2);
         platform.clipboard = "1\tb";
         platform.answers = {Answer::Yes};
         form->clipboard.PasteIfEnabled();
       },
       "ASCIIZ string 32 byte(s)"},
      {"the paste undone, its column gone", [&] { (void)form->document.Undo(); },
       "Unsigned integer 4 byte(s)"},
      {"the table cut to one field",
       [&] {
         TableSizeDialog dialog(form->document, form->grid, platform, form->runner);
         dialog.ShowCurrentSize();
         dialog.fieldsText = "1";
         platform.answers = {Answer::Yes};
         ASSERT_TRUE(dialog.Apply());
       },
       "ASCIIZ string 8 byte(s)"},
  };
  ASSERT_EQ(ShownType(), "ASCIIZ string 32 byte(s)");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(ShownType(), step.shown);
    EXPECT_EQ(platform.status[1].substr(0, 2), std::to_string(form->grid.Col() - 1) + ":");
  }
  EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace recedit::testing
