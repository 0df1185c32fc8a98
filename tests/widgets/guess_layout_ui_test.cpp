// Table › Guess layout in the window: the dialog shows the proposals with a preview, OK applies
// the first, and File › Save then writes the file back as it was, read with the guessed layout.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QTableWidget>
#include <cstring>
#include <random>

#include "layout_file.h"
#include "record_bytes.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

class GuessLayoutUiTest : public WindowTest {};

TEST_F(GuessLayoutUiTest, OkAppliesTheFirstProposalAndTheFileSavesBack) {
  FileBytes bytes;
  bytes.Text("LOG1").Zeros(4);
  std::mt19937 random(5);
  for (std::uint32_t i = 0; i < 12000; ++i) {
    bytes.U(1700000123u + i * 61u, 4).U(random() % 100, 2).U(1000 + i, 2);
    const float reading = static_cast<float>(random() % 1000) / 8.0f + 1.0f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &reading, 4);
    bytes.U(bits, 4);
  }
  const std::string path = (dir / "log.bin").string();
  WriteFile(path, bytes.data);
  Show();
  {
    ModalAnswerer no(ModalAnswerer::Click(QMessageBox::No));
    ASSERT_TRUE(core().Files().Open(path));
  }

  int previewRows = 0;
  QString firstLength;
  ModalAnswerer answerer([&](QWidget* w) {
    QTimer::singleShot(0, w, [&, w] {
      if (w->objectName() == QStringLiteral("GuessLayoutDialog")) {
        firstLength = w->findChild<QListWidget*>(QStringLiteral("Lengths"))->item(0)->text();
        previewRows = w->findChild<QTableWidget*>(QStringLiteral("Preview"))->rowCount();
        static_cast<QDialog*>(w)->accept();
      } else {
        w->close();
      }
    });
  });
  window->findChild<QAction*>(QStringLiteral("GuessLayout1"))->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return core().Grid().RowCount() == 12001; }));
  EXPECT_TRUE(firstLength.startsWith(QStringLiteral("12 bytes a record, header 8")))
      << firstLength.toStdString();
  EXPECT_EQ(previewRows, 20);
  // A Unix time column is shown as a time.
  EXPECT_EQ(core().Grid().CellText(1, 1), "2023-11-14 22:15:23");
  EXPECT_EQ(core().Grid().CellText(4, 12000), "12999");

  std::filesystem::remove(path);
  window->findChild<QAction*>(QStringLiteral("Save1"))->trigger();
  EXPECT_EQ(ReadFile(path), bytes.data);
}

}  // namespace
}  // namespace recedit::testing
