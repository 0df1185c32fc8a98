#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "grid_view.h"
#include "main_window.h"

namespace recedit {
namespace {

class CellEditingUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir =
        std::filesystem::temp_directory_path() / ("recedit-ui-cell-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    window = std::make_unique<TForm1>((dir / "recedit").string(), std::vector<std::string>{});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    std::filesystem::remove_all(dir);
  }

  [[nodiscard]] MainForm& form() { return window->form(); }
  [[nodiscard]] QLineEdit* editor() { return window->grid()->editor(); }
  void MakeCurrent(int col, std::uint16_t type, std::uint16_t length, const std::string& text) {
    form().table.FieldDescs[col - 1] = {length, type};
    form().table.SetCell(col, 1, text);
    form().StringGrid1.SetRow(1);
    form().StringGrid1.SetCol(col);
  }
  // One key at a time, letting the carets the form posts land in between, as they do in use.
  static void Type(QWidget* target, const char* keys) {
    for (; *keys; ++keys) {
      QTest::keyClick(target, *keys);
      QCoreApplication::processEvents();
    }
  }

  std::filesystem::path dir;
  std::unique_ptr<TForm1> window;
};

TEST_F(CellEditingUiTest, RefusedKeysNeverReachTheInPlaceEditor) {
  // Unsigned, 2 bytes, holding "0": the first digit opens the editor and takes the zero's place,
  // a letter is dropped, and a digit past 65535 is refused.
  MakeCurrent(2, ftUnsigned, 2, "0");
  Type(window->grid(), "6");
  ASSERT_TRUE(form().StringGrid1.EditorOpen());
  ASSERT_TRUE(editor()->isVisible());
  Type(editor(), "5x536");
  EXPECT_EQ(editor()->text(), QStringLiteral("6553"));
  EXPECT_EQ(editor()->cursorPosition(), 4);
  EXPECT_EQ(form().StringGrid1.Cell(2, 1), "6553");

  // A string of Length 3 takes two characters.
  MakeCurrent(3, ftAsciiz, 3, "");
  form().StringGrid1.ShowEditor();
  Type(editor(), "abc");
  EXPECT_EQ(editor()->text(), QStringLiteral("ab"));
  QTest::keyClick(editor(), Qt::Key_Backspace);
  Type(editor(), "zy");
  EXPECT_EQ(editor()->text(), QStringLiteral("az"));
  EXPECT_EQ(form().StringGrid1.Cell(3, 1), "az");
  EXPECT_TRUE(form().table.Modified);
}

}  // namespace
}  // namespace recedit
