// QtPlatform::RunWithProgress: long work on a thread of its own, with a progress dialog that
// appears only when the work lasts, and a window that stays alive but takes no input.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>

#include "grid_view.h"
#include "qt_platform.h"
#include "text_codec.h"

namespace recedit {

namespace {

constexpr int kSteps = 1000;

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// Drops the user's input everywhere but in the progress dialog (and the boxes it steps aside
// for), so that menus and the grid wait for the work to end.
class InputGate : public QObject {
 public:
  explicit InputGate(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~InputGate() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsUserInput(event->type()) || !watched->isWidgetType()) return false;
    const QWidget* target = static_cast<QWidget*>(watched)->window();
    return target == window_;
  }

 private:
  QWidget* window_;
};

}  // namespace

void QtPlatform::RunWithProgress(const std::string& title, const std::string& text,
                                 const std::function<void(const Progress&)>& work) {
  std::atomic<bool> cancel{false};
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
  std::exception_ptr failure;

  QProgressDialog dialog(MessageToQString(text), QStringLiteral("Cancel"), 0, kSteps, window_);
  dialog.setObjectName(QStringLiteral("ProgressDialog"));
  dialog.setWindowTitle(MessageToQString(title));
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(INT_MAX);  // shown by the clock below, not by its own guess
  dialog.hide();
  QObject::connect(&dialog, &QProgressDialog::canceled, [&] { cancel = true; });
  // Escape reaches the dialog as a key as well as through its Cancel shortcut.
  QObject::connect(&dialog, &QDialog::rejected, [&] { cancel = true; });
  const QPointer<QProgressDialog> previous = progress_;
  progress_ = &dialog;

  const InputGate gate(window_);
  if (grid_) grid_->Freeze(true);
  QEventLoop loop;
  QThread* thread = QThread::create([&] {
    try {
      work([&](std::uint64_t d, std::uint64_t t) {
        done = d;
        total = t;
        return !cancel.load();
      });
    } catch (...) {
      failure = std::current_exception();
    }
  });
  QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);

  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const std::uint64_t t = total.load();
    if (t > 0) dialog.setValue(static_cast<int>(std::min<std::uint64_t>(done * kSteps / t, kSteps)));
    if (!dialog.isVisible() && !cancel && clock.elapsed() >= ProgressDelayMs) dialog.show();
  });
  tick.start(std::max(1, std::min(ProgressDelayMs, 50)));
  thread->start();
  loop.exec();
  thread->wait();
  delete thread;

  progress_ = previous;
  if (grid_) grid_->Freeze(false);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace recedit
