#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document_setup.h"
#include "editor_window_internals.h"
#include "grid_view.h"
#include "main_window.h"
#include "temp_dir.h"

namespace recedit::testing {

// A main window in its own temporary directory, which plays the executable's directory.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<TForm1>((dir / "recedit").string(), std::vector<std::string>{});
    window->resize(800, 600);
  }
  void TearDown() override { window.reset(); }

  // Shows the window, makes it active (menu shortcuts need that) and lets its first paint run.
  void Show() {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return core().StartupFileDone(); }));
    QCoreApplication::processEvents();
  }

  [[nodiscard]] EditorWindow& core() { return window->core(); }
  [[nodiscard]] GridModel& model() { return window->core().Grid(); }
  [[nodiscard]] GridView& grid() { return *window->grid(); }
  [[nodiscard]] QWidget* viewport() { return window->grid()->viewport(); }
  // The middle of a visible cell, in viewport coordinates.
  [[nodiscard]] QPoint Center(int col, int row) {
    const QRect r = grid().cellRect(col, row);
    EXPECT_FALSE(r.isNull()) << col << "," << row;
    return r.center();
  }

  TempDir temp_{"recedit-ui"};
  const std::filesystem::path& dir = temp_.path;
  std::unique_ptr<TForm1> window;
};

// While it lives, answers every modal box or dialog that opens, the progress dialog aside:
// records it, then runs the action on it (by default closes it, which is Escape's answer), once
// per window. An action may defer its work, which lets it answer a box that the window opens in
// turn.
class ModalAnswerer {
 public:
  struct Seen {
    QString title;
    QString text;  // of a message box
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  };
  using Action = std::function<void(QWidget*)>;

  explicit ModalAnswerer(Action action = {}) : action_(std::move(action)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

  // Clicks a message box's button.
  [[nodiscard]] static Action Click(QMessageBox::StandardButton button) {
    return [button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box && box->button(button)) {
        box->button(button)->click();
      } else {
        w->close();
      }
    };
  }

  std::vector<Seen> seen;

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    // The progress dialog is no box to answer: closing it would cancel the work.
    if (!w || !w->isVisible() || w == answered_ || w->inherits("QProgressDialog")) return;
    answered_ = w;
    Seen s{w->windowTitle(), {}, QMessageBox::NoIcon};
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      s.text = box->text();
      s.icon = box->icon();
    }
    seen.push_back(s);
    if (action_) {
      action_(w);
    } else {
      w->close();
    }
  }

  Action action_;
  QPointer<QWidget> answered_;  // each window is answered once
  QTimer timer_;
};

}  // namespace recedit::testing
