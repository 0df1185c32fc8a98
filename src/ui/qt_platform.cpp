/*
 * Carries the core's requests out on Qt widgets: boxes, file dialogs, clipboard, title, status
 * panels and the grid's in-place editor. Requests that may come from the thread of a long
 * operation go through OnGuiThread, and those that show a box or dialog nest AsideOfProgress
 * inside it, so the progress dialog and its clock are touched on the GUI thread alone. The helpers
 * ending in Now do the widget work and expect to be on that thread already. Title, status and
 * caret methods reach their widgets directly, so they belong on the GUI thread. Texts are
 * converted between bytes and QString at this border.
 */
#include "qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "c_header_options_dialog.h"
#include "grid_view.h"
#include "text_codec.h"

namespace recedit {

QtPlatform::QtPlatform(QWidget* window) : window_(window) {}

// The members are QPointers, so a widget destroyed later reads as null. The null checks in the
// methods below thus cover both a widget not yet attached and one already gone.
void QtPlatform::Attach(GridView* grid, QLabel* panel0, QLabel* panel1) {
  grid_ = grid;
  panels_[0] = panel0;
  panels_[1] = panel1;
}

namespace {

// Shows the question modally and returns the button pressed. Escape and closing the box count as
// Cancel where that button exists and as No otherwise, so a two-button question never yields
// Cancel.
Answer AskNow(QWidget* window, const std::string& text, QuestionButtons buttons) {
  const bool withCancel = buttons == QuestionButtons::YesNoCancel;
  QMessageBox box(QMessageBox::Question, QStringLiteral("Question"), MessageToQString(text),
                  withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                             : QMessageBox::Yes | QMessageBox::No,
                  window);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return withCancel ? Answer::Cancel : Answer::No;
  }
}

// Starts from the critical icon, so a kind other than Warning or Information is shown as an error.
void ShowMessageNow(QWidget* window, const std::string& text, const std::string& title,
                    NoticeKind kind) {
  QMessageBox::Icon icon = QMessageBox::Critical;
  if (kind == NoticeKind::Warning) icon = QMessageBox::Warning;
  if (kind == NoticeKind::Information) icon = QMessageBox::Information;
  QMessageBox box(icon, MessageToQString(title), MessageToQString(text), QMessageBox::Ok, window);
  box.exec();
}

// Qt tells a clipboard it cannot read from an empty one by nothing: both give no data.
std::optional<std::string> ClipboardTextNow() {
  // Data without text, such as a copied image, gives nullopt just like missing data.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return std::nullopt;
  return QStringToCellText(data->text());
}

}  // namespace

// A call already on the GUI thread runs f directly, because a blocking queued call to one's own
// thread would wait for itself forever. From another thread the call returns only after f has run,
// which is why callers may let f write to their local variables by reference. The GUI thread must
// be running an event loop meanwhile, or the caller stays blocked.
void QtPlatform::OnGuiThread(const std::function<void()>& f) {
  if (QThread::currentThread() == qApp->thread()) {
    f();
    return;
  }
  QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
}

Answer QtPlatform::Ask(const std::string& text, QuestionButtons buttons) {
  Answer answer = Answer::Cancel;
  OnGuiThread([&] { AsideOfProgress([&] { answer = AskNow(window_, text, buttons); }); });
  return answer;
}

void QtPlatform::ShowMessage(const std::string& text, const std::string& title, NoticeKind kind) {
  OnGuiThread([&] { AsideOfProgress([&] { ShowMessageNow(window_, text, title, kind); }); });
}

void QtPlatform::Beep() {
  OnGuiThread([] { QApplication::beep(); });
}

std::optional<std::string> QtPlatform::ClipboardText() {
  std::optional<std::string> text;
  OnGuiThread([&] { text = ClipboardTextNow(); });
  return text;
}

// QClipboard gives no result: the text read back tells whether the clipboard took it.
bool QtPlatform::SetClipboardText(const std::string& text) {
  bool taken = false;
  OnGuiThread([&] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString wanted = CellTextToQString(text);
    clipboard->setText(wanted);
    taken = clipboard->text() == wanted;
  });
  return taken;
}

// Works in two steps: kind is split into open or save and layout or record, which pick title,
// filters and suffix, and then fileName sets the starting place. An empty fileName leaves
// directory and selection as the dialog has them.
void PrepareFileDialog(QFileDialog& dialog, FileDialogKind kind, const std::string& fileName) {
  const bool open = kind == FileDialogKind::Open || kind == FileDialogKind::OpenLayout;
  const bool layout = kind == FileDialogKind::OpenLayout || kind == FileDialogKind::SaveLayout;
  dialog.setWindowTitle(open ? QStringLiteral("Open") : QStringLiteral("Save As"));
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (layout) {
    // Opening a layout also lists header and copybook files, while saving offers only .layout.
    dialog.setNameFilters({open ? QStringLiteral("Layouts (*.layout *.h *.cpy *.cob *.cbl)")
                                : QStringLiteral("Layouts (*.layout)"),
                           QStringLiteral("All files (*)")});
    // Added to a name typed without a suffix: "rec" becomes "rec.layout".
    dialog.setDefaultSuffix(QStringLiteral("layout"));
  } else {
    dialog.setNameFilters(
        {QStringLiteral("Binary records (*.bin)"), QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("bin"));
  }
  // The option is a negative one, so false keeps the question before a file is replaced.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (!fileName.empty()) {
    // Directory and name apart: the name shows even when no such file exists.
    const QFileInfo start(QFile::decodeName(QByteArray::fromStdString(fileName)));
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
  }
}

std::optional<std::string> QtPlatform::RunFileDialog(FileDialogKind kind,
                                                     const std::string& fileName) {
  std::optional<std::string> chosen;
  OnGuiThread([&] {
    AsideOfProgress([&] {
      QFileDialog dialog(window_);
      PrepareFileDialog(dialog, kind, fileName);
      // Leaves only the inner lambda; chosen is still empty, so a cancelled dialog gives nullopt.
      if (dialog.exec() != QDialog::Accepted) return;
      const QStringList files = dialog.selectedFiles();
      // encodeName mirrors the decodeName in PrepareFileDialog, so the name goes back as
      // file-system bytes.
      if (!files.isEmpty()) chosen = QFile::encodeName(files.first()).toStdString();
    });
  });
  return chosen;
}

std::optional<std::size_t> QtPlatform::ChooseItem(const std::string& title,
                                                  const std::string& label,
                                                  const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list.push_back(MessageToQString(item));
  bool ok = false;
  const QString chosen = QInputDialog::getItem(window_, MessageToQString(title),
                                               MessageToQString(label), list, 0, false, &ok);
  if (!ok) return std::nullopt;
  // The dialog returns the chosen text, not its position. list was filled in the order of items,
  // so the position found here is also the index into items.
  const auto index = list.indexOf(chosen);
  if (index < 0) return std::nullopt;
  return static_cast<std::size_t>(index);
}

std::optional<CHeaderOptionTexts> QtPlatform::AskCHeaderOptions(const std::string& path,
                                                                const CHeaderOptionTexts& start) {
  std::optional<CHeaderOptionTexts> answer;
  OnGuiThread(
      [&] { AsideOfProgress([&] { answer = RunCHeaderOptionsDialog(window_, path, start); }); });
  return answer;
}

void QtPlatform::SetTitle(const std::string& title) {
  if (window_) window_->setWindowTitle(MessageToQString(title));
}

void QtPlatform::SetStatusText(int panel, const std::string& text) {
  // Checked before indexing, since panels_ has just two entries; other numbers are ignored.
  if (panel < 0 || panel > 1 || !panels_[panel]) return;
  panels_[panel]->setText(MessageToQString(text));
}

int QtPlatform::GetEditorCaret() {
  if (!grid_ || !grid_->model().EditorOpen()) return 0;
  const QLineEdit* editor = grid_->editor();
  // With a selection the caret counts as its end, whichever way it was selected: start 2 and
  // length 3 give 5, while GetEditorSelectionStart gives 2.
  if (editor->hasSelectedText()) return editor->selectionStart() + editor->selectionLength();
  return editor->cursorPosition();
}

int QtPlatform::GetEditorSelectionStart() {
  if (!grid_ || !grid_->model().EditorOpen()) return 0;
  const QLineEdit* editor = grid_->editor();
  // Without a selection this equals GetEditorCaret, so equal results mean that nothing is
  // selected.
  return editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
}

void QtPlatform::SetEditorCaret(int pos) {
  if (!grid_) return;
  QLineEdit* editor = grid_->editor();
  QPointer<GridView> grid = grid_;
  // The zero timer runs once control is back in the event loop. Passing editor as context drops
  // the call if the editor is destroyed first; grid and its open state are checked again because
  // either may have changed by then.
  QTimer::singleShot(0, editor, [grid, editor, pos] {
    if (!grid || !grid->model().EditorOpen()) return;
    editor->setCursorPosition(pos);
    editor->deselect();
  });
}

}  // namespace recedit
