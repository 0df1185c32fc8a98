// Column › Display as… on a file of thousands of records, used with the keys: the formats set,
// a time and a label typed (the label completed), undo and redo, and the bytes a save writes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "display_format_dialog.h"
#include "display_format_dialog_logic.h"
#include "document_setup.h"
#include "record_bytes.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

constexpr int kRecords = 10000;
const std::vector<FieldDesc> kFields = {
    {4, FieldType::Unsigned}, {1, FieldType::Unsigned}, {6, FieldType::Asciiz}};

std::vector<std::vector<std::string>> Rows() {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < kRecords; ++r) {
    rows.push_back(
        {std::to_string(1734468519 + r), std::to_string(r % 3), "n" + std::to_string(r)});
  }
  return rows;
}

int ChoiceOf(std::string_view word) {
  const auto choices = DisplayFormatChoices();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].word == word) return static_cast<int>(i);
  }
  return -1;
}

class DisplayFormatUiTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Show();
    path = (dir / "data.bin").string();
    WriteFile(path, EncodedRecords(kFields, Rows()));
    SetFieldDescs(WritableDocument(core()), kFields);
    ModalAnswerer dropChanges(ModalAnswerer::Click(QMessageBox::No));
    ASSERT_TRUE(core().Files().Open(path));
    ASSERT_EQ(model().RowCount() - 1, kRecords);
  }
  // Ctrl+D in cell (col, 5000), then the dialog filled in as a person does, and OK.
  void DisplayAs(int col, std::string_view word, const QString& labels = {}) {
    model().MakeCurrent({col, 5000});
    bool answered = false;
    ModalAnswerer answerer([&](QWidget* w) {
      auto* dialog = qobject_cast<DisplayFormatDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      dialog->Formats->setCurrentIndex(ChoiceOf(word));
      EXPECT_EQ(dialog->Labels->isEnabled(), !labels.isEmpty());
      if (!labels.isEmpty()) QTest::keyClicks(dialog->Labels, labels);
      dialog->Buttons->button(QDialogButtonBox::Ok)->click();
      answered = true;
    });
    Activate();
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answerer.seen.size(), 1u);
  }
  QLineEdit* editor() { return grid().editor(); }
  // Shortcuts need the window active again once a dialog or popup has closed.
  void Activate() {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  std::string path;
};

TEST_F(DisplayFormatUiTest, TypedTimeAndLabelSaveTheirNumbers) {
  DisplayAs(1, "time");
  DisplayAs(2, "enum", QStringLiteral("off=0 on=1 auto=2"));
  EXPECT_EQ(model().CellText(1, 1), "2024-12-17 20:48:39");
  EXPECT_EQ(model().CellText(2, kRecords), "off");
  EXPECT_EQ(UndoItemText(core().Content()), "&Undo display format");

  // Undo takes the labels away, redo gives them back.
  Activate();
  QTest::keyClick(&grid(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(model().CellText(2, kRecords), "0");
  QTest::keyClick(&grid(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(model().CellText(2, kRecords), "off");

  model().MakeCurrent({1, 5000});
  QTest::keyClicks(&grid(), QStringLiteral("2030-01-01 00:00:00"));
  QTest::keyClick(editor(), Qt::Key_Return);
  EXPECT_EQ(model().CellText(1, 5000), "2030-01-01 00:00:00");

  model().MakeCurrent({2, 5000});
  QTest::keyClicks(&grid(), QStringLiteral("au"));
  QCompleter* completer = editor()->completer();
  ASSERT_NE(completer, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return completer->popup()->isVisible(); }));
  EXPECT_EQ(completer->currentCompletion(), QStringLiteral("auto"));
  // The completion taken writes the label whole.
  emit completer->activated(completer->currentCompletion());
  EXPECT_EQ(editor()->text(), QStringLiteral("auto"));
  Activate();
  QTest::keyClick(editor(), Qt::Key_Return);
  EXPECT_EQ(model().CellText(2, 5000), "auto");
  // A column without labels offers none.
  model().MakeCurrent({3, 5000});
  QTest::keyClicks(&grid(), QStringLiteral("x"));
  EXPECT_EQ(editor()->completer(), nullptr);
  QTest::keyClick(editor(), Qt::Key_Escape);

  core().Files().Save();
  EXPECT_FALSE(core().Content().Modified());
  auto rows = Rows();
  rows[4999][0] = "1893456000";
  rows[4999][1] = "2";
  EXPECT_EQ(ReadFile(path), EncodedRecords(kFields, rows));
}

TEST_F(DisplayFormatUiTest, ATextColumnGetsNoDialog) {
  model().MakeCurrent({3, 1});
  ModalAnswerer answerer;
  QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Error"));
  EXPECT_FALSE(core().Content().CanUndo());
}

}  // namespace
}  // namespace recedit::testing
