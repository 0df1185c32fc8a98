// Another program changes the open file: reads that come up short, saving over a changed file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "file_records.h"
#include "record_bytes.h"
#include "record_file_support.h"

namespace recedit::testing {
namespace {

constexpr int kRecords = 5000;

class FileChangedTest : public RecordFileTest {
 protected:
  // A saved file of kRecords records, opened: its rows are the file's records, unread. The
  // file is larger than what one read brings in.
  void SetUp() override {
    RecordFileTest::SetUp();
    SetLayout({{60, FieldType::Asciiz}, {4, FieldType::Unsigned}}, kRecords);
    for (int r = 1; r <= kRecords; ++r) SetRow(r, {"r" + std::to_string(r), std::to_string(r)});
    Save(Path("data.bin"));
    Open(Path("data.bin"));
    ASSERT_EQ(platform.messages.size(), 0u);
    file = ReadFile(Path("data.bin"));
  }
  std::string file;
};

// The file is cut short between the open and the scroll: the rows it no longer holds show empty,
// the user is told once, and what the user changed stays.
TEST_F(FileChangedTest, AFileCutShortWhileOpenIsReportedAndTheProgramGoesOn) {
  form->document.WriteEditedCell(1, 1, "mine");
  form->document.CommitEditedCell();
  ASSERT_EQ(::truncate(Path("data.bin").c_str(), 100), 0);
  int failures = 0;
  form->document.OnReadFailure = [&] { ++failures; };

  EXPECT_EQ(form->document.Cell(1, kRecords), "");
  EXPECT_EQ(form->document.Cell(2, kRecords - 1), "");
  EXPECT_EQ(failures, 1);
  form->files.ReportReadFailure();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].title, "Error");
  EXPECT_EQ(platform.messages[0].text, ChangedOnDiskText(Path("data.bin")));
  EXPECT_NE(platform.messages[0].text.find(Path("data.bin")), std::string::npos);
  EXPECT_EQ(form->document.Cell(1, 1), "mine");
  EXPECT_EQ(form->document.Cell(2, 1), "1");  // in the bytes that are left
  EXPECT_TRUE(form->document.Modified());
}

// A save that needs records that can no longer be read writes nothing and says so.
TEST_F(FileChangedTest, SavingRecordsThatCannotBeReadIsRefused) {
  ASSERT_EQ(::truncate(Path("data.bin").c_str(), 100), 0);
  const std::string cut = ReadFile(Path("data.bin"));
  for (const std::string& target : {Path("copy.bin"), Path("data.bin")}) {
    SCOPED_TRACE(target);
    platform.messages.clear();
    if (target == Path("data.bin")) platform.answers = {Answer::Yes};  // replace the changed file
    Save(target);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "Error");
    EXPECT_EQ(platform.messages[0].text.rfind(ChangedOnDiskText(Path("data.bin")), 0), 0u);
  }
  EXPECT_EQ(ReadFile(Path("data.bin")), cut);
  EXPECT_EQ(OtherFiles(dir, {"data.bin"}), std::vector<std::string>{});
}

// Saving over the open file asks first when another program wrote it since the open; a save of
// the program's own does not count as such a change.
TEST_F(FileChangedTest, SavingOverAFileChangedByAnotherProgramAsksFirst) {
  const std::string question =
      "The file was changed by another program since it was opened. Replace it?";
  form->document.WriteEditedCell(1, 2, "mine");
  form->document.CommitEditedCell();
  Save(Path("data.bin"));
  EXPECT_EQ(platform.questions, std::vector<std::string>{});
  EXPECT_EQ(form->document.Cell(1, 2), "mine");
  EXPECT_EQ(form->document.Cell(1, kRecords), "r" + std::to_string(kRecords));

  const std::string theirs = ReadFile(Path("data.bin")) + "more";
  WriteFile(Path("data.bin"), theirs);
  platform.answers = {Answer::No};
  Save(Path("data.bin"));
  EXPECT_EQ(platform.questions, std::vector<std::string>{question});
  EXPECT_EQ(ReadFile(Path("data.bin")), theirs);

  platform.answers = {Answer::Yes};
  Save(Path("data.bin"));
  EXPECT_EQ(platform.questions.size(), 2u);
  EXPECT_NE(ReadFile(Path("data.bin")), theirs);
  EXPECT_EQ(platform.messages.size(), 0u);
}

}  // namespace
}  // namespace recedit::testing
