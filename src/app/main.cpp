#include <QApplication>
#include <QStringList>
#include <exception>
#include <memory>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  Application app(argc, argv);
  std::vector<std::string> args;
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    args.push_back(arguments.at(i).toLocal8Bit().toStdString());
  }
  std::unique_ptr<recedit::TForm1> window;
  try {
    window = std::make_unique<recedit::TForm1>(
        QCoreApplication::applicationFilePath().toLocal8Bit().toStdString(), std::move(args));
  } catch (const std::exception& error) {
    // Start-up failed: shown, and the program ends.
    recedit::ShowErrorBox(nullptr, error);
    return 1;
  }
  window->resize(800, 600);
  window->show();
  return app.exec();
}
