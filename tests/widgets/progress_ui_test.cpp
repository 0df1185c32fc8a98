// The progress dialog of long operations: shown only past its delay, cancelled by Escape, never
// over a box of its operation, and a cancelled open leaves the window as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "column_type_dialog_logic.h"
#include "grid_selection.h"
#include "qt_platform.h"
#include "table_size_dialog_logic.h"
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

bool ProgressShown() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QStringLiteral("ProgressDialog") && w->isVisible()) return true;
  }
  return false;
}

QMessageBox* VisibleBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  }
  return nullptr;
}

// Answers each message box as a person does: only once it has been up for afterMs, by which time
// every tick of the progress dialog's clock due earlier has run, with a key sent where the keyboard
// goes (Y for a question, Enter for a notice). Notes any progress dialog in sight of a box.
class AnswerByKey {
 public:
  explicit AnswerByKey(int afterMs) : afterMs_(afterMs) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start(5);
  }
  std::vector<QString> texts;
  bool progressOverBox = false;
  bool keyLost = false;  // a key did not answer its box, which had to be closed

 private:
  void Poll() {
    QMessageBox* box = VisibleBox();
    if (!box) return;
    if (ProgressShown()) progressOverBox = true;
    if (box == box_) return;
    box_ = box;
    texts.push_back(box->text());
    QTimer::singleShot(afterMs_, Qt::PreciseTimer, box, [this, box] { Press(box); });
  }
  void Press(QMessageBox* box) {
    if (ProgressShown()) progressOverBox = true;
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target) target = box;
    QTest::keyClick(target, box->button(QMessageBox::Yes) ? Qt::Key_Y : Qt::Key_Return);
    // A box the key missed stays up; closed after a time only a broken program needs, the test
    // ends instead of hanging.
    QTimer::singleShot(20000, box, [this, box] {
      keyLost = true;
      box->close();
    });
  }

  int afterMs_;
  QTimer poll_;
  QPointer<QMessageBox> box_;
};

// The delay of the operations below: short, so that it passes while their boxes are up.
constexpr int kShortDelayMs = 100;
// Time enough for the progress dialog's clock to pass the short delay more than once.
constexpr int kPastTheDelayMs = kShortDelayMs + 200;

// Each operation asks (or, replace all, tells) while it runs; the answer comes long after the
// progress delay. No progress dialog shows over the box, and the key answers it.
struct BoxedOperation {
  const char* name;
  std::function<void(EditorWindow&)> run;
  std::function<void(const EditorWindow&)> expect;
};

class ProgressOverBoxTest : public ProgressUiTest,
                            public ::testing::WithParamInterface<BoxedOperation> {};

TEST_P(ProgressOverBoxTest, NoProgressDialogShowsOverABoxAndItsKeyAnswersTheBox) {
  Show();
  SetFieldDesc(core().document, 0, {4, FieldType::Unsigned});
  SetCellText(core().document, 2, 1, "ab");
  SetCellText(core().document, 2, 2, "cd");
  MarkSaved(core().document);
  window->platform().ProgressDelayMs = kShortDelayMs;
  AnswerByKey answerer(kPastTheDelayMs);
  GetParam().run(core());
  EXPECT_FALSE(answerer.texts.empty());
  EXPECT_FALSE(answerer.progressOverBox);
  EXPECT_FALSE(answerer.keyLost);
  GetParam().expect(core());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressOverBoxTest,
    ::testing::Values(
        BoxedOperation{"Paste",
                       [](EditorWindow& f) {
                         QGuiApplication::clipboard()->setText(QStringLiteral("ab\ncd"));
                         f.grid.SetCol(1);
                         f.grid.SetRow(1);
                         f.clipboard.PasteIfEnabled();
                       },
                       [](const EditorWindow& f) {
                         EXPECT_EQ(f.grid.CellText(1, 1), "0");
                         EXPECT_EQ(f.grid.CellText(1, 2), "0");
                       }},
        BoxedOperation{"Conversion",
                       [](EditorWindow& f) {
                         SelectWholeColumns(f.grid, 2, 2);
                         ColumnTypeDialog dialog(f.document, f.grid, f.runner, f.status);
                         dialog.typeItem = 1;
                         dialog.sizeText = "4";
                         EXPECT_EQ(dialog.Apply(), ColumnTypeResult::Applied);
                       },
                       [](const EditorWindow& f) {
                         EXPECT_EQ(f.document.Fields()[1], (FieldDesc{4, FieldType::Unsigned}));
                         EXPECT_EQ(f.grid.CellText(2, 1), "0");
                       }},
        BoxedOperation{"TableSize",
                       [](EditorWindow& f) {
                         TableSizeDialog dialog(f.document, f.grid, f.platform, f.runner);
                         dialog.fieldsText = "2";
                         dialog.recordsText = "3";
                         EXPECT_TRUE(dialog.Apply());
                       },
                       [](const EditorWindow& f) { EXPECT_EQ(f.grid.ColCount(), 3); }},
        BoxedOperation{"ReplaceAll",
                       [](EditorWindow& f) {
                         SearchRequest request;
                         request.text = "cd";
                         f.search.ReplaceAllMatches(request, "x");
                       },
                       [](const EditorWindow& f) { EXPECT_EQ(f.grid.CellText(2, 2), "x"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The work asks at once and ends once answered, so it never works as long as the delay, however
// long the question is up (here longer than the 4 s after which a progress dialog would show
// itself): no progress dialog shows at all. Only a machine too slow to start the work within the
// delay may show it.
TEST_F(ProgressUiTest, TheTimeAQuestionIsUpIsNotWork) {
  Show();
  QtPlatform& platform = window->platform();
  platform.ProgressDelayMs = 300;
  bool everShown = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] { everShown = everShown || ProgressShown(); });
  watch.start(1);
  AnswerByKey answerer(5000);
  QElapsedTimer wall;
  wall.start();
  std::atomic<qint64> asked{0};
  std::atomic<qint64> answered{0};
  Answer answer = Answer::Cancel;
  platform.RunWithProgress("Converting", "Column type", [&](const Progress& progress) {
    asked = wall.elapsed();
    answer = platform.Ask("Go on?", QuestionButtons::YesNo);
    answered = wall.elapsed();
    ReportProgress(progress, 2, 2);
  });
  const qint64 worked = asked + (wall.elapsed() - answered);
  EXPECT_EQ(answer, Answer::Yes);
  EXPECT_FALSE(answerer.progressOverBox);
  EXPECT_GE(answered - asked, platform.ProgressDelayMs);
  if (worked < platform.ProgressDelayMs) {
    EXPECT_FALSE(everShown);
  }
}

// A question that comes while the progress dialog shows sends it aside until it is answered,
// then the dialog comes back.
TEST_F(ProgressUiTest, AQuestionSendsTheShownProgressDialogAside) {
  Show();
  QtPlatform& platform = window->platform();
  platform.ProgressDelayMs = 0;
  std::atomic<bool> shown{false};
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] { shown = ProgressShown(); });
  watch.start(1);
  AnswerByKey answerer(kPastTheDelayMs);
  const auto waitForShown = [&](const Progress& progress) {
    for (int i = 0; i < 60000 && !shown; ++i) {
      ReportProgress(progress, 1, 2);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return shown.load();
  };
  Answer answer = Answer::Cancel;
  bool shownBefore = false;
  bool shownAfter = false;
  platform.RunWithProgress("Converting", "Column type", [&](const Progress& progress) {
    shownBefore = waitForShown(progress);
    answer = platform.Ask("Go on?", QuestionButtons::YesNo);
    shownAfter = waitForShown(progress);
  });
  EXPECT_TRUE(shownBefore);
  EXPECT_EQ(answer, Answer::Yes);
  EXPECT_FALSE(answerer.progressOverBox);
  EXPECT_TRUE(shownAfter);
}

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
// A sparse file of 40 GB opens at once, with no progress dialog, and its last record shows.
TEST_F(ProgressUiTest, AHugeFileOpensWithoutProgressAndShowsItsLastRecord) {
  Show();
  constexpr int kRecords = 512000000;
  const std::string path = (dir / "huge.bin").string();
  {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{80} * kRecords), 0);
    ::close(fd);
  }
  SetFieldDescs(core().document, {{80, FieldType::Asciiz}});
  SetCellText(core().document, 1, 1, "kept");
  window->platform().ProgressDelayMs = 0;
  EscapeWhenShown escape(window.get());
  ModalAnswerer answerer(ModalAnswerer::Click(QMessageBox::No));  // drops the changes
  EXPECT_TRUE(core().files.Open(path));
  EXPECT_EQ(escape.titles, std::vector<QString>{});
  EXPECT_EQ(model().RowCount(), kRecords + 1);
  EXPECT_EQ(model().CellText(1, 1), "");
  EXPECT_EQ(model().CellText(0, kRecords), std::to_string(kRecords - 1));
  EXPECT_FALSE(core().document.Modified());
}

}  // namespace
}  // namespace recedit::testing
