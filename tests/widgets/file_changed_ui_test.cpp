// The open file is cut short by another program: the grid shows the rows it reads since empty and
// the window says so in an error box, once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <fstream>
#include <string>

#include "document_setup.h"
#include "file_records.h"
#include "window_fixture.h"

namespace recedit::testing {
namespace {

using FileChangedUiTest = WindowTest;

TEST_F(FileChangedUiTest, RowsThatCanNoLongerBeReadShowEmptyAndAnErrorBoxSaysWhy) {
  Show();
  constexpr int kRecords = 200000;
  const std::string path = (dir / "data.bin").string();
  {
    std::ofstream out(path, std::ios::binary);
    for (int r = 0; r < kRecords; ++r) out.write("record\0\0", 8);
  }
  SetFieldDescs(WritableDocument(core()), {{8, FieldType::Asciiz}});
  ModalAnswerer answerer(ModalAnswerer::Click(QMessageBox::No));  // drops the changes
  ASSERT_TRUE(core().Files().Open(path));
  EXPECT_EQ(model().CellText(1, 1), "record");
  ASSERT_EQ(::truncate(path.c_str(), 100), 0);

  QTest::keyClick(&grid(), Qt::Key_End, Qt::ControlModifier);
  const auto errors = [&] {
    return std::count_if(answerer.seen.begin(), answerer.seen.end(),
                         [](const auto& s) { return s.title == QStringLiteral("Error"); });
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return errors() == 1; }, 20000));
  const auto box = std::find_if(answerer.seen.begin(), answerer.seen.end(),
                                [](const auto& s) { return s.title == QStringLiteral("Error"); });
  QString expected = QString::fromLatin1(ChangedOnDiskText(path));
  EXPECT_EQ(box->text, expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  EXPECT_EQ(model().Row(), kRecords);
  EXPECT_EQ(model().CellText(1, kRecords), "");
  // No record of a file changed since the open is trusted, not even one it still holds.
  EXPECT_EQ(model().CellText(1, kRecords / 2), "");

  // Further rows that cannot be read say nothing more.
  QTest::keyClick(&grid(), Qt::Key_PageUp);
  QCoreApplication::processEvents();
  EXPECT_EQ(errors(), 1);
}

}  // namespace
}  // namespace recedit::testing
