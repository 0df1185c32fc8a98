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

// How long a long operation has been working: the time its boxes are up does not count.
class WorkClock {
 public:
  WorkClock() { running_.start(); }
  void Pause() {
    if (pauses_++ == 0) banked_ += running_.elapsed();
  }
  void Resume() {
    if (--pauses_ == 0) running_.restart();
  }
  [[nodiscard]] bool Paused() const { return pauses_ > 0; }
  [[nodiscard]] qint64 Elapsed() const { return Paused() ? banked_ : banked_ + running_.elapsed(); }

 private:
  QElapsedTimer running_;
  qint64 banked_ = 0;
  int pauses_ = 0;
};

void QtPlatform::AsideOfProgress(const std::function<void()>& f) {
  // Undone also when f throws.
  struct Aside {
    QPointer<QProgressDialog> progress;
    WorkClock* clock;
    bool shown = progress && progress->isVisible();
    ~Aside() {
      if (clock) clock->Resume();
      if (shown && progress) progress->show();
    }
  } aside{progress_, workClock_};
  if (aside.clock) aside.clock->Pause();
  if (aside.shown) aside.progress->hide();
  f();
}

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
  // Shown by the clock below, never by its own guess nor by the timer it starts when made, which
  // would show it after 4 s, a question up or not: a value set restarts that timer to this minimum.
  dialog.setValue(0);
  dialog.setMinimumDuration(INT_MAX);
  dialog.hide();
  QObject::connect(&dialog, &QProgressDialog::canceled, [&] { cancel = true; });
  // Escape reaches the dialog as a key as well as through its Cancel shortcut.
  QObject::connect(&dialog, &QDialog::rejected, [&] { cancel = true; });
  const QPointer<QProgressDialog> previous = progress_;
  progress_ = &dialog;
  WorkClock clock;
  WorkClock* const previousClock = workClock_;
  workClock_ = &clock;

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

  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const std::uint64_t t = total.load();
    if (t > 0) dialog.setValue(static_cast<int>(std::min<std::uint64_t>(done * kSteps / t, kSteps)));
    if (!dialog.isVisible() && !cancel && !clock.Paused() && clock.Elapsed() >= ProgressDelayMs) {
      dialog.show();
    }
  });
  tick.start(std::max(1, std::min(ProgressDelayMs, 50)));
  thread->start();
  loop.exec();
  thread->wait();
  delete thread;

  progress_ = previous;
  workClock_ = previousClock;
  if (grid_) grid_->Freeze(false);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace recedit
