// The progress dialog of long operations: shown only past its delay, cancelled by Escape, and a
// cancelled open leaves the window as it was.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <QProgressDialog>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "qt_platform.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

using ProgressUiTest = WindowTest;

// Work that runs until it is cancelled, or gives up after a minute so that a fault fails the
// test instead of hanging it.
void UntilCancelled(const Progress& progress) {
  for (std::uint64_t i = 0; i < 60000; ++i) {
    ReportProgress(progress, i % 100, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Presses Escape in the progress dialog as soon as it shows; records its title.
class EscapeWhenShown {
 public:
  explicit EscapeWhenShown(QWidget* window) {
    QObject::connect(&timer_, &QTimer::timeout, [this, window] {
      auto* dialog = window->findChild<QProgressDialog*>(QStringLiteral("ProgressDialog"));
      if (!dialog || !dialog->isVisible() || pressed_ == dialog) return;
      pressed_ = dialog;
      titles.push_back(dialog->windowTitle());
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    timer_.start(5);
  }
  std::vector<QString> titles;

 private:
  QTimer timer_;
  QPointer<QProgressDialog> pressed_;
};

TEST_F(ProgressUiTest, EscapeInTheDialogCancelsTheWork) {
  Show();
  window->platform().ProgressDelayMs = 0;
  EscapeWhenShown escape(window.get());
  EXPECT_THROW(window->platform().RunWithProgress("Searching", "abc", UntilCancelled),
               OperationCancelled);
  EXPECT_EQ(escape.titles, std::vector<QString>{QStringLiteral("Searching")});
}

TEST_F(ProgressUiTest, WorkShorterThanTheDelayShowsNothing) {
  Show();
  window->platform().ProgressDelayMs = 60000;
  ModalAnswerer answerer;
  std::atomic<int> reports{0};
  window->platform().RunWithProgress("Saving", "f.bin", [&](const Progress& progress) {
    for (int i = 0; i <= 10; ++i) {
      ReportProgress(progress, static_cast<std::uint64_t>(i), 10);
      ++reports;
    }
  });
  EXPECT_EQ(reports, 11);
  EXPECT_TRUE(answerer.seen.empty());
}

// A file of zeros that takes a while to read (sparse, so it costs no disk) in records of one
// long string field, which decode to empty cells.
TEST_F(ProgressUiTest, ACancelledOpenLeavesTitleTableAndModifiedAlone) {
  Show();
  const std::string path = (dir / "huge.bin").string();
  ASSERT_EQ(::truncate(path.c_str(), 0), -1);  // not there yet
  {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{65534} * 600000), 0);
    ::close(fd);
  }
  SetFieldDescs(form().document, {{65534, ftAsciiz}});
  SetCellText(form().document, 1, 1, "kept");
  const QString title = window->windowTitle();
  window->platform().ProgressDelayMs = 0;
  EscapeWhenShown escape(window.get());
  ModalAnswerer answerer(ModalAnswerer::Click(QMessageBox::No));  // keeps the changes aside
  EXPECT_TRUE(form().OpenFile(path));
  EXPECT_EQ(escape.titles, std::vector<QString>{QStringLiteral("Opening")});
  EXPECT_EQ(window->windowTitle(), title);
  EXPECT_EQ(model().CellText(1, 1), "kept");
  EXPECT_EQ(model().RowCount(), 6);
  EXPECT_TRUE(form().document.Modified());
  EXPECT_EQ(form().document.UndoName(), "test");
}

}  // namespace
}  // namespace recedit::testing
