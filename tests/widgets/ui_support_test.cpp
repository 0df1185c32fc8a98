/*
 * Checks the layer where Qt meets the editing core: key events turned into grid keys, cell texts
 * and messages turned into QString, and the clipboard, boxes, file dialogs, title, status and
 * caret behind the platform interface. The key and text tests call plain functions; the rest need
 * the fixture's window. A call that opens a box or dialog returns only once that is answered, so a
 * ModalAnswerer must exist before the call: its timer fires while the box is open, records it and
 * then clicks or closes it.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <fstream>
#include <stdexcept>

#include "error_box.h"
#include "key_translation.h"
#include "qt_platform.h"
#include "text_codec.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

// The first three members build the Qt event, the others are the expected translation. The table
// fills them by position, so a member added or moved here shifts the meaning of each row.
struct KeyCase {
  int key;
  Qt::KeyboardModifiers mods;
  // The text the event carries, which can differ from the expected character: Ctrl+C carries \x03
  // but must give 0, and Backtab carries nothing but must give a tab.
  QString text;
  GridKey gridKey;
  bool shift, ctrl, alt;
  // 0 stands for a key that types nothing into a cell.
  char ch;
  // Set for a character that Latin-1 lacks, here the euro sign. It tells such a key from an arrow
  // or a bare Shift, which also give 0 but are not refused.
  bool refused;
};

// Ctrl or Alt alone suppresses the character, while both together keep it: Ctrl+Alt+Q with the
// text @ gives '@', since many keyboard layouts send AltGr that way. Modifiers are reported in
// either case.
TEST(KeyTranslation, QtKeysBecomeGridKeysAndLatin1Characters) {
  const Qt::KeyboardModifiers none;
  const std::vector<KeyCase> cases = {
      {Qt::Key_Return, none, QStringLiteral("\r"), GridKey::Return, false, false, false, '\r',
       false},
      {Qt::Key_Enter, Qt::ShiftModifier, QStringLiteral("\r"), GridKey::Return, true, false, false,
       '\r', false},
      {Qt::Key_Tab, none, QStringLiteral("\t"), GridKey::Tab, false, false, false, '\t', false},
      {Qt::Key_Backtab, Qt::ShiftModifier, {}, GridKey::Tab, true, false, false, '\t', false},
      {Qt::Key_Escape, none, QStringLiteral("\x1b"), GridKey::Escape, false, false, false, '\x1b',
       false},
      {Qt::Key_Backspace, none, QStringLiteral("\b"), GridKey::Backspace, false, false, false, '\b',
       false},
      {Qt::Key_Insert, Qt::ControlModifier, {}, GridKey::Insert, false, true, false, 0, false},
      {Qt::Key_Delete, Qt::ShiftModifier, {}, GridKey::Delete, true, false, false, 0, false},
      {Qt::Key_Left, none, {}, GridKey::Left, false, false, false, 0, false},
      {Qt::Key_Up, none, {}, GridKey::Up, false, false, false, 0, false},
      {Qt::Key_Right, none, {}, GridKey::Right, false, false, false, 0, false},
      {Qt::Key_Down, Qt::AltModifier, {}, GridKey::Down, false, false, true, 0, false},
      {Qt::Key_PageUp, none, {}, GridKey::PageUp, false, false, false, 0, false},
      {Qt::Key_PageDown, none, {}, GridKey::PageDown, false, false, false, 0, false},
      {Qt::Key_Home, none, {}, GridKey::Home, false, false, false, 0, false},
      {Qt::Key_End, Qt::ControlModifier, {}, GridKey::End, false, true, false, 0, false},
      {Qt::Key_F2, none, {}, GridKey::F2, false, false, false, 0, false},
      {Qt::Key_A, none, QStringLiteral("a"), GridKey::Other, false, false, false, 'a', false},
      {Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), GridKey::Other, true, false, false, 'A',
       false},
      {Qt::Key_7, none, QStringLiteral("7"), GridKey::Other, false, false, false, '7', false},
      {Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"), GridKey::Other, false, true, false,
       0, false},
      {Qt::Key_X, Qt::AltModifier, QStringLiteral("x"), GridKey::Other, false, false, true, 0,
       false},
      {Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@"), GridKey::Other, false,
       true, true, '@', false},
      {Qt::Key_Eacute, none, QStringLiteral("\xe9"), GridKey::Other, false, false, false, '\xe9',
       false},
      {Qt::Key_unknown, none, QStringLiteral("\u20ac"), GridKey::Other, false, false, false, 0,
       true},
      {Qt::Key_Shift, none, {}, GridKey::Other, true, false, false, 0, false},
      {Qt::Key_Control, none, {}, GridKey::Other, false, true, false, 0, false},
  };
  for (const KeyCase& c : cases) {
    // The rows share the same checks, so the trace adds the Qt key code that tells which row
    // failed.
    SCOPED_TRACE(c.key);
    const QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.text);
    const TranslatedKey k = TranslateKey(event);
    EXPECT_EQ(k.key, c.gridKey);
    EXPECT_EQ(k.shift.shift, c.shift);
    EXPECT_EQ(k.shift.ctrl, c.ctrl);
    EXPECT_EQ(k.shift.alt, c.alt);
    EXPECT_EQ(k.ch, c.ch);
    EXPECT_EQ(k.refused, c.refused);
  }
}

TEST(TextCodec, CellTextsAreLatin1BothWays) {
  std::string all;
  // Appending byte by byte keeps the zero byte as content; a string built from a C literal would
  // end at it.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const QString shown = CellTextToQString(all);
  ASSERT_EQ(shown.size(), 256);
  EXPECT_EQ(shown.at(0xE9), QChar(0xE9));
  // Starts as true so that the check below proves a lossless conversion clears the flag and does
  // not merely leave it alone.
  bool lossy = true;
  EXPECT_EQ(QStringToCellText(shown, &lossy), all);
  EXPECT_FALSE(lossy);
  // The second unmappable character takes two UTF-16 units but must give one question mark: six
  // units go in and five bytes come out.
  EXPECT_EQ(QStringToCellText(QStringLiteral("a\u20acb\U0001F600c"), &lossy), "a?b?c");
  EXPECT_TRUE(lossy);
}

TEST(TextCodec, MessagesShowUtf8FileNamesAndOtherwiseLatin1) {
  // C3 A9 is valid UTF-8 and becomes one é. In the next message a lone E9 is followed by a quote,
  // which cannot continue a UTF-8 sequence, so the whole text is read as Latin-1.
  EXPECT_EQ(MessageToQString("caf\xC3\xA9.bin"), QStringLiteral("caf\u00e9.bin"));
  EXPECT_EQ(MessageToQString("'caf\xE9' is not a valid integer value"),
            QStringLiteral("'caf\u00e9' is not a valid integer value"));
  // The core's CR LF must reach Qt as a single line feed.
  EXPECT_EQ(MessageToQString("Bad file\r\nx.bin"), QStringLiteral("Bad file\nx.bin"));
}

using PlatformTest = WindowTest;

TEST_F(PlatformTest, ClipboardCarriesLatin1Bytes) {
  QtPlatform platform(window.get());
  // Tab and CR LF must survive unchanged in both directions, unlike in messages, where CR LF is
  // shortened.
  ASSERT_TRUE(platform.SetClipboardText("a\xE9\tb\r\n"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\u00e9\tb\r\n"));
  EXPECT_EQ(platform.ClipboardText(), "a\xE9\tb\r\n");
  // Stands in for text copied in another program: what Latin-1 lacks arrives as a question mark,
  // and the rest is kept.
  QGuiApplication::clipboard()->setText(QStringLiteral("x\u20acy"));
  EXPECT_EQ(platform.ClipboardText(), "x?y");
  QGuiApplication::clipboard()->clear();
  // An emptied clipboard is reported as having no text, which differs from having an empty one.
  EXPECT_EQ(platform.ClipboardText(), std::nullopt);
}

// Every byte a cell can hold is taken, the zero byte included, so that a copy is never reported
// as refused for its text.
TEST_F(PlatformTest, ClipboardTakesEveryByte) {
  QtPlatform platform(window.get());
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_TRUE(platform.SetClipboardText(all));
  EXPECT_TRUE(platform.SetClipboardText(""));
}

TEST_F(PlatformTest, QuestionsAnswerWithTheButtonOrEscape) {
  Show();
  QtPlatform platform(window.get());
  {
    // The inner scopes end each answerer before the next one starts. Two alive at once would both
    // poll, and the earlier could press its own button on a later box.
    ModalAnswerer answerer(ModalAnswerer::Click(QMessageBox::Yes));
    EXPECT_EQ(platform.Ask("Sure?", QuestionButtons::YesNo), Answer::Yes);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Question"));
    EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Sure?"));
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Question);
  }
  {
    ModalAnswerer answerer;  // closing is Escape
    // Closing a box gives the mildest answer it offers: No where there is no Cancel, otherwise
    // Cancel.
    EXPECT_EQ(platform.Ask("Sure?", QuestionButtons::YesNo), Answer::No);
    EXPECT_EQ(platform.Ask("Sure?", QuestionButtons::YesNoCancel), Answer::Cancel);
  }
  // Pressing No in a box that also has Cancel must give No, so the two ways of declining stay
  // distinct.
  ModalAnswerer answerer(ModalAnswerer::Click(QMessageBox::No));
  EXPECT_EQ(platform.Ask("Sure?", QuestionButtons::YesNoCancel), Answer::No);
}

TEST_F(PlatformTest, MessagesTakeTitleAndIconFromTheCore) {
  Show();
  QtPlatform platform(window.get());
  ModalAnswerer answerer(ModalAnswerer::Click(QMessageBox::Ok));
  platform.ShowMessage("Bad file\r\nx.bin", "Error", NoticeKind::Error);
  platform.ShowMessage("w", "Warning", NoticeKind::Warning);
  platform.ShowMessage("i", "Information", NoticeKind::Information);
  // Also guards the indexing below. The boxes are recorded in the order of the calls.
  ASSERT_EQ(answerer.seen.size(), 3u);
  EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Error"));
  EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Bad file\nx.bin"));
  EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Critical);
  EXPECT_EQ(answerer.seen[1].icon, QMessageBox::Warning);
  EXPECT_EQ(answerer.seen[2].icon, QMessageBox::Information);
}

// The file dialog adds the default extension; the save dialog asks before it replaces a file.
// The dialogs are checked as set up, not driven: QFileDialog fills its name box asynchronously.
TEST_F(PlatformTest, FileDialogsAddTheExtensionAcceptNewNamesAndSaveAsksBeforeReplacing) {
  for (FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
    QFileDialog dialog;
    // The full path supplies the starting directory, checked below. A fresh dialog per kind keeps
    // one kind's setup from showing up in the other.
    PrepareFileDialog(dialog, kind, (dir / "a.bin").string());
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("bin"));
    EXPECT_EQ(dialog.nameFilters(), (QStringList{QStringLiteral("Binary records (*.bin)"),
                                                 QStringLiteral("All files (*)")}));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);  // a missing file fails when read
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    // The directory is held as file system bytes, so it is decoded the way Qt decodes file names
    // before the comparison.
    EXPECT_EQ(dialog.directory().absolutePath(),
              QFile::decodeName(QByteArray::fromStdString(dir.string())));
    EXPECT_EQ(dialog.acceptMode(),
              kind == FileDialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  }
  Show();
  QtPlatform platform(window.get());
  ModalAnswerer answerer;  // closes the dialog: cancelled
  EXPECT_EQ(platform.RunFileDialog(FileDialogKind::Open, ""), std::nullopt);
  // A single window was seen, so cancelling brings up no further box.
  EXPECT_EQ(answerer.seen.size(), 1u);
}

TEST_F(PlatformTest, TitleAndStatusPanelsShowTheCoresTexts) {
  // This is the platform the window's own core talks to, not one built for the test, so its calls
  // must show up in this window's title and panels.
  Platform& platform = core().Host();
  platform.SetTitle("Binary record editor - caf\xC3\xA9.bin");
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Binary record editor - caf\u00e9.bin"));
  platform.SetStatusText(0, "Data is loaded");
  platform.SetStatusText(1, "2:3 Unsigned integer 4 byte(s)");
  EXPECT_EQ(window->statusPanel(0)->text(), QStringLiteral("Data is loaded"));
  EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("2:3 Unsigned integer 4 byte(s)"));
}

TEST_F(PlatformTest, EditorCaretIsTheSelectionsEndAndIsSetAfterTheEvent) {
  Platform& platform = core().Host();
  EXPECT_EQ(platform.GetEditorCaret(), 0);  // no editor open
  // The editor must be open before it is fetched and filled on the lines below.
  model().ShowEditor();
  QLineEdit* editor = window->grid()->editor();
  editor->setText(QStringLiteral("hello"));
  editor->setCursorPosition(2);
  EXPECT_EQ(platform.GetEditorCaret(), 2);
  // Three characters from position 1 cover 1 to 3, so the end is 4.
  editor->setSelection(1, 3);
  EXPECT_EQ(platform.GetEditorCaret(), 4);
  // Going backwards leaves Qt's cursor at 1, so the cursor position alone would give the wrong
  // end.
  editor->setSelection(4, -3);  // selected backwards: the end is still 4
  EXPECT_EQ(platform.GetEditorCaret(), 4);

  // The move is deferred: the selection still stands right after the call and goes only once
  // events are processed. A caret set while a key is being handled thus lands after the editor has
  // dealt with that key.
  platform.SetEditorCaret(3);
  EXPECT_TRUE(editor->hasSelectedText());
  QCoreApplication::processEvents();
  EXPECT_FALSE(editor->hasSelectedText());
  EXPECT_EQ(editor->cursorPosition(), 3);
}

TEST_F(PlatformTest, GuardedHandlerShowsItsExceptionInAnErrorBox) {
  Show();
  ModalAnswerer answerer;
  // The exception must not escape: its text goes into the box and the result is false. A handler
  // that finishes normally gives true, as the last line checks.
  EXPECT_FALSE(RunGuarded(
      window.get(), [] { throw std::runtime_error("'abcdef' is not a valid integer value"); }));
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Error"));
  EXPECT_EQ(answerer.seen[0].text, QStringLiteral("'abcdef' is not a valid integer value"));
  EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(RunGuarded(window.get(), [] {}));
}

}  // namespace
}  // namespace recedit::testing
