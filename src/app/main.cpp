#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app_settings.h"
#include "command_line.h"
#include "error_box.h"
#include "main_window.h"

namespace {

// An exception that escapes an event handler is shown, and the program goes on.
class Application : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      recedit::ShowErrorBox(activeWindow(), error);
    }
    return false;
  }
};

QtMessageHandler qtMessages = nullptr;

// Qt ends the program when it finds no display to draw on, with its own advice to reinstall:
// the user is told instead what the program needs and what works without it.
void NoDisplayMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) return qtMessages(type, context, text);
  std::fputs(
      "recedit: no display to show the window on: recedit needs a graphical desktop (DISPLAY or "
      "WAYLAND_DISPLAY).\nrecedit-cli works without one: see 'recedit-cli --help'.\n",
      stderr);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  // Decided before Qt starts, so that --help and --version need no display.
  const std::vector<std::string> rawArgs(argv + (argc > 0 ? 1 : 0), argv + argc);
  const recedit::CommandLine line = recedit::ParseCommandLine(rawArgs);
  switch (line.action) {
    case recedit::CommandLine::Action::Help:
      std::fputs(recedit::UsageText("recedit").c_str(), stdout);
      return recedit::ExitStatusOf(line.action);
    case recedit::CommandLine::Action::Version:
      std::printf("recedit %s\n", RECEDIT_VERSION);
      return recedit::ExitStatusOf(line.action);
    case recedit::CommandLine::Action::Error:
      std::fprintf(stderr, "recedit: %s\n%s", line.error.c_str(),
                   recedit::UsageText("recedit").c_str());
      return recedit::ExitStatusOf(line.action);
    case recedit::CommandLine::Action::Run:
      break;
  }

  // Qt sees the program name only: every other argument was read above, as bytes.
  int qtArgc = argc > 0 ? 1 : 0;
  qtMessages = qInstallMessageHandler(NoDisplayMessage);
  Application app(qtArgc, argv);
  qInstallMessageHandler(qtMessages);
  QGuiApplication::setDesktopFileName(QStringLiteral("org.recedit.recedit"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/recedit.png")));
  std::unique_ptr<recedit::TForm1> window;
  try {
    window = std::make_unique<recedit::TForm1>(
        QCoreApplication::applicationFilePath().toLocal8Bit().toStdString(), line.files);
  } catch (const std::exception& error) {
    // Start-up failed: shown, and the program ends.
    recedit::ShowErrorBox(nullptr, error);
    return 1;
  }
  if (line.layout) {
    window->core().Layouts().startup = recedit::AppliedLayout{*line.layout, line.cHeader, {}};
  }
  window->resize(800, 600);
  recedit::RestoreWindowGeometry(*window);
  window->show();
  const int status = app.exec();
  recedit::SaveWindowGeometry(*window);
  return status;
}
