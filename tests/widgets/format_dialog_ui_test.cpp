/*
 * Checks the file format dialog by itself and then as the window's menu command.
 * FormatDialogUiTest shows it over a form's settings without running it modally, so each test can
 * press keys and then read widgets, result() and settings in turn. Accepting stores the values in
 * settings.format and writes the settings file; rejecting leaves both as they were.
 * FormatCommandTest runs it modally, so there a ModalAnswerer fills it in while the command waits.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "form_fixture.h"
#include "format_dialog.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

class FormatDialogUiTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    Open();
  }
  // Builds a dialog from the settings as they are now, so a test that changes them calls this
  // again afterwards. The previous dialog is destroyed by the assignment, and pointers to its
  // widgets end with it. show() returns at once, unlike exec().
  void Open() {
    dialog = std::make_unique<TForm4>(form->settings, nullptr);
    dialog->show();
  }
  [[nodiscard]] bool SettingsFileExists() const {
    return std::filesystem::exists(Path("Varnok.cfg"));
  }

  std::unique_ptr<TForm4> dialog;
};

TEST_F(FormatDialogUiTest, FirstStartShowsEmptyDefaults) {
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("File format"));
  EXPECT_EQ(dialog->Edit1->text(), QString());
  EXPECT_EQ(dialog->Edit2->text(), QStringLiteral("0"));
  EXPECT_EQ(dialog->Edit3->text(), QStringLiteral("0"));
  EXPECT_FALSE(dialog->CheckBox1->isChecked());
  EXPECT_FALSE(dialog->CheckBox2->isChecked());
  EXPECT_FALSE(dialog->CheckBox3->isChecked());
  EXPECT_EQ(dialog->CheckBox1->text(),
            QStringLiteral("Header &length without ID && Version (2 bytes)"));
  EXPECT_EQ(dialog->BitBtn1->text(), QStringLiteral("&Ok"));
}

TEST_F(FormatDialogUiTest, VersionBoxStaysANumberFrom0To255) {
  QLineEdit* box = dialog->Edit2;
  box->selectAll();
  // 300 is above the limit and becomes 255. Three backspaces then take away all three digits, and
  // the emptied box shows 0.
  QTest::keyClicks(box, QStringLiteral("300"));
  EXPECT_EQ(box->text(), QStringLiteral("255"));
  for (int i = 0; i < 3; ++i) QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), QStringLiteral("0"));

  box->selectAll();
  // Typing drops just the characters that are not digits, so 4 and 2 remain and make 42.
  QTest::keyClicks(box, QStringLiteral("4a.-x 2"));
  EXPECT_EQ(box->text(), QStringLiteral("42"));

  // Pasted text that is not a number is refused as a whole.
  dialog->Edit3->selectAll();
  QApplication::clipboard()->setText(QStringLiteral("7"));
  dialog->Edit3->paste();
  EXPECT_EQ(dialog->Edit3->text(), QStringLiteral("7"));
  dialog->Edit3->selectAll();
  // Pasting differs from typing here: the text does not become 1, and the 7 stays.
  QApplication::clipboard()->setText(QStringLiteral("1x"));
  dialog->Edit3->paste();
  EXPECT_EQ(dialog->Edit3->text(), QStringLiteral("7"));
}

TEST_F(FormatDialogUiTest, IdTakesNo33rdCharacter) {
  QTest::keyClicks(dialog->Edit1, QString(33, QLatin1Char('w')));
  EXPECT_EQ(dialog->Edit1->text(), QString(32, QLatin1Char('w')));
  QTest::keyClick(dialog->Edit1, Qt::Key_Return);
  EXPECT_EQ(form->settings.format.id, std::string(32, 'w'));
}

TEST_F(FormatDialogUiTest, EnterFromAnyControlStoresAndCloses) {
  // A function and not a stored list, because Open() replaces the dialog in each round and the old
  // widgets are gone by then.
  const auto controls = [](TForm4& d) -> std::vector<QWidget*> {
    return {d.Edit1, d.Edit2, d.Edit3, d.CheckBox2, d.BitBtn1};
  };
  const std::size_t count = controls(*dialog).size();
  for (std::size_t i = 0; i < count; ++i) {
    // Settings and file are cleared before Open(), so what this round finds stored was stored by
    // this round.
    form->settings.format = {};
    std::filesystem::remove(Path("Varnok.cfg"));
    Open();
    dialog->Edit1->setText(QStringLiteral("ID") + QString::number(i));
    dialog->Edit2->setText(QStringLiteral("12"));
    dialog->CheckBox2->setChecked(true);
    QWidget* control = controls(*dialog)[i];
    // Even rounds press Return and odd ones the keypad's Enter, so both keys are covered.
    QTest::keyClick(control, i % 2 == 0 ? Qt::Key_Return : Qt::Key_Enter);
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << i;
    EXPECT_FALSE(dialog->isVisible()) << i;
    EXPECT_EQ(form->settings.format.id, "ID" + std::to_string(i)) << i;
    EXPECT_EQ(form->settings.format.versionMajor, 12) << i;
    EXPECT_TRUE(form->settings.format.hasFieldTable) << i;
    EXPECT_TRUE(SettingsFileExists()) << i;
  }
  // The id of the last round must still be there after Start; with five controls that is ID4.
  Start({});
  EXPECT_EQ(form->settings.format.id, "ID" + std::to_string(count - 1));
}

TEST_F(FormatDialogUiTest, OkButtonStores) {
  dialog->CheckBox3->setChecked(true);
  QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(form->settings.format.hasRecordCount);
  EXPECT_TRUE(SettingsFileExists());
}

TEST_F(FormatDialogUiTest, EscapeAndCloseBoxStoreNothing) {
  // Each way of closing gets a fresh dialog with changed values, so an unchanged format means they
  // were dropped.
  for (bool escape : {true, false}) {
    Open();
    dialog->Edit1->setText(QStringLiteral("changed"));
    dialog->Edit3->setText(QStringLiteral("9"));
    dialog->CheckBox1->setChecked(true);
    if (escape) {
      QTest::keyClick(dialog->Edit3, Qt::Key_Escape);
    } else {
      dialog->close();
    }
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(form->settings.format, HeaderItems{});
    EXPECT_FALSE(SettingsFileExists());
    EXPECT_TRUE(platform.messages.empty());
  }
}

TEST_F(FormatDialogUiTest, OpensWithTheCurrentSettings) {
  // The two version numbers differ and the middle flag is unlike its neighbours, so boxes
  // exchanged with one another would show.
  form->settings.format = {"Rec", 1, 200, true, false, true};
  Open();
  EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("Rec"));
  EXPECT_EQ(dialog->Edit2->text(), QStringLiteral("1"));
  EXPECT_EQ(dialog->Edit3->text(), QStringLiteral("200"));
  EXPECT_TRUE(dialog->CheckBox1->isChecked());
  EXPECT_FALSE(dialog->CheckBox2->isChecked());
  EXPECT_TRUE(dialog->CheckBox3->isChecked());
}

using FormatCommandTest = WindowTest;

TEST_F(FormatCommandTest, MenuCommandRunsTheDialogOverTheWindowAndDestroysIt) {
  Show();
  bool wasFormatDialog = false;
  {
    ModalAnswerer answerer([&](QWidget* w) {
      auto* dialog = qobject_cast<TForm4*>(w);
      // Noted while the dialog is alive, since it no longer exists when the command has returned.
      wasFormatDialog = dialog != nullptr && dialog->parentWidget() == window.get();
      if (dialog == nullptr) {
        w->close();
        return;
      }
      dialog->Edit1->setText(QStringLiteral("FromMenu"));
      QTest::keyClick(dialog->CheckBox1, Qt::Key_Return);
    });
    window->Format1Click();
  }
  EXPECT_TRUE(wasFormatDialog);
  EXPECT_EQ(core().settings.format.id, "FromMenu");
  // No dialog is left among the window's children, so repeated commands do not pile them up.
  EXPECT_TRUE(window->findChildren<TForm4*>().isEmpty());
}

}  // namespace
}  // namespace recedit::testing
