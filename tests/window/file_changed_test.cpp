// Another program changes the open file: reads that come up short, saving over a changed file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cell_store.h"
#include "column_conversion.h"
#include "document_setup.h"
#include "file_records.h"
#include "grid_selection.h"
#include "one_row_cache.h"
#include "record_bytes.h"
#include "record_file_support.h"

namespace recedit::testing {
namespace {

constexpr int kRecords = 5000;

// Another program writes value into the number field of record (from 0) in place.
void WriteNumberInPlace(const std::string& path, int record, std::uint32_t value) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const std::uint8_t bytes[4] = {
      static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
      static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  const auto size = static_cast<off_t>(std::filesystem::file_size(path));
  EXPECT_EQ(::pwrite(fd, bytes, 4, size - (kRecords - record) * 64 + 60), 4);
  ::close(fd);
}

// The number field of record (from 0) in the bytes of a saved file.
std::uint32_t NumberIn(const std::string& bytes, int record) {
  const std::size_t at = bytes.size() - static_cast<std::size_t>(kRecords - record) * 64 + 60;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// Every read evicts the row read before it, as a file far larger than the cache does.
class FileChangedTest : private OneRowCache, public RecordFileTest {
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

// Ways another program rewrites the open file, keeping its name.
struct InPlaceChange {
  const char* name;
  std::function<void(const std::string&)> change;
};

class ChangedInPlace : public FileChangedTest,
                       public ::testing::WithParamInterface<InPlaceChange> {};

// The grid showed record 1 before the change; a save would write what the file holds now. So the
// save is refused, to the open file as to another, and nothing is written.
TEST_P(ChangedInPlace, TheSaveIsRefusedAndWritesNothing) {
  EXPECT_EQ(form->document.Cell(2, 1), "1");
  GetParam().change(Path("data.bin"));
  const std::string theirs = ReadFile(Path("data.bin"));
  for (const std::string& target : {Path("copy.bin"), Path("data.bin")}) {
    SCOPED_TRACE(target);
    platform.messages.clear();
    Save(target);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{ChangedSinceOpenText(Path("data.bin"))});
  }
  EXPECT_EQ(platform.questions, std::vector<std::string>{});
  EXPECT_EQ(ReadFile(Path("data.bin")), theirs);
  EXPECT_EQ(OtherFiles(dir, {"data.bin"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedInPlace,
    ::testing::Values(InPlaceChange{"Written",
                                    [](const std::string& path) {
                                      WriteNumberInPlace(path, 0, 5001);
                                    }},
                      // The write time set back as it was: the change time still moves.
                      InPlaceChange{"WrittenWithItsTimeSetBack",
                                    [](const std::string& path) {
                                      struct stat before {};
                                      ASSERT_EQ(::stat(path.c_str(), &before), 0);
                                      WriteNumberInPlace(path, 0, 5001);
                                      const timespec times[2] = {before.st_atim, before.st_mtim};
                                      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
                                    }},
                      InPlaceChange{"EmptiedAndGrownBack",
                                    [](const std::string& path) {
                                      struct stat before {};
                                      ASSERT_EQ(::stat(path.c_str(), &before), 0);
                                      ASSERT_EQ(::truncate(path.c_str(), 0), 0);
                                      ASSERT_EQ(::truncate(path.c_str(), before.st_size), 0);
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows read before the change stay in the caches; the next operation checks the file once and
// finds every record unreadable, so it cannot mix records from before and after.
TEST_F(FileChangedTest, TheNextOperationNoticesAChangeInPlace) {
  int failures = 0;
  form->document.onReadFailure = [&] { ++failures; };
  EXPECT_EQ(form->document.Cell(2, 2), "2");
  WriteNumberInPlace(Path("data.bin"), 1, 77);
  EXPECT_EQ(failures, 0);
  SearchRequest request;
  request.text = "77";
  (void)form->search.FindMatch(request, SearchDirection::Forward);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(form->document.Source()->Failure(), ChangedOnDiskText(Path("data.bin")));
  EXPECT_EQ(form->document.Cell(2, kRecords - 10), "");
  EXPECT_EQ(failures, 1);
}

// After a save as, the table reads the file it wrote: another program's change of the file
// opened first reaches neither the grid nor the next save.
TEST_F(FileChangedTest, AfterSaveAsTheTableReadsTheSavedFile) {
  Save(Path("copy.bin"));
  WriteNumberInPlace(Path("data.bin"), 2999, 10000);
  form->document.WriteEditedCell(1, 1, "mine");
  form->document.CommitEditedCell();
  form->files.Save();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(form->document.Cell(2, 3000), "3000");
  const std::string saved = ReadFile(Path("copy.bin"));
  EXPECT_EQ(NumberIn(saved, 2999), 3000u);
  EXPECT_EQ(NumberIn(saved, 4999), 5000u);
  EXPECT_EQ(saved.substr(saved.size() - kRecords * 64, 5), std::string("mine\0", 5));
  // Saved again to the file it reads, the table goes on with the new file.
  form->document.WriteEditedCell(1, 2, "again");
  form->document.CommitEditedCell();
  form->files.Save();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(form->document.Cell(2, 4000), "4000");
  EXPECT_EQ(NumberIn(ReadFile(Path("copy.bin")), 3999), 4000u);
}

// Steps that can be undone keep records of the file opened first. After a save as, the table
// reads the saved file all the same: another program's change of the first file reaches neither
// the next save nor an undo.
struct StepBeforeSave {
  const char* name;
  std::function<void(EditorWindow&)> step;
};

class StepsKeptOverSaveAs : public FileChangedTest,
                            public ::testing::WithParamInterface<StepBeforeSave> {};

TEST_P(StepsKeptOverSaveAs, TheTableReadsTheSavedFile) {
  GetParam().step(*form);
  Save(Path("copy.bin"));
  std::string expected = ReadFile(Path("copy.bin"));
  WriteNumberInPlace(Path("data.bin"), 2999, 10000);
  form->document.WriteEditedCell(1, 1, "mine");
  form->document.CommitEditedCell();
  form->files.Save();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  const std::size_t first = expected.size() - static_cast<std::size_t>(DataRows()) * 64;
  expected.replace(first, 60, std::string("mine") + std::string(56, '\0'));
  EXPECT_EQ(ReadFile(Path("copy.bin")), expected);
  // Undone, both steps give back the records the first file held when it was opened.
  form->history.Undo();
  form->history.Undo();
  form->files.Save();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(Path("copy.bin")), file);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepsKeptOverSaveAs,
                         ::testing::Values(StepBeforeSave{"Sorted",
                                                          [](EditorWindow& w) {
                                                            w.grid.SetSelection({2, 1, 2, 1});
                                                            w.dataView.SortBySelectedColumns(
                                                                SortDirection::Descending);
                                                          }},
                                           StepBeforeSave{"CellEdited",
                                                          [](EditorWindow& w) {
                                                            w.document.WriteEditedCell(1, 5,
                                                                                       "five");
                                                            w.document.CommitEditedCell();
                                                          }},
                                           StepBeforeSave{"RowsDeleted",
                                                          [](EditorWindow& w) {
                                                            SelectWholeRows(w.grid, 10, 2999);
                                                            w.rowsColumns.DeleteSelected();
                                                          }},
                                           StepBeforeSave{"RowsInserted",
                                                          [](EditorWindow& w) {
                                                            SelectWholeRows(w.grid, 3, 4);
                                                            w.rowsColumns.InsertSelected();
                                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A conversion's step keeps the values of the file opened first: the table goes on reading it,
// and a change of it refuses the next save.
TEST_F(FileChangedTest, ATableThatStillReadsTheFileOpenedFirstIsNotSavedOnceItChanged) {
  ASSERT_FALSE(ConvertColumns(form->document, 2, 2, FieldType::Signed, 4, form->runner.Asker()));
  Save(Path("copy.bin"));
  const std::string saved = ReadFile(Path("copy.bin"));
  WriteNumberInPlace(Path("data.bin"), 2999, 10000);
  form->document.WriteEditedCell(1, 2, "more");
  form->document.CommitEditedCell();
  form->files.Save();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{ChangedSinceOpenText(Path("data.bin"))});
  EXPECT_EQ(ReadFile(Path("copy.bin")), saved);
}

// Rows the document made its own for a replace that was undone go once no step can bring them
// back: many rounds of replace and undo hold what one round holds.
TEST_F(FileChangedTest, RowsOfUndoneStepsAreFreedOnceTheyCannotBeRedone) {
  SearchRequest ones;
  ones.text = "1";
  std::size_t firstRounds = 0;
  for (int round = 1; round <= 12; ++round) {
    form->search.ReplaceAllMatches(ones, "2");
    form->history.Undo();
    if (round == 2) firstRounds = form->document.OwnRowBytes();
    if (round > 2) {
      EXPECT_LE(form->document.OwnRowBytes(), firstRounds) << round;
    }
  }
  platform.messages.clear();
  Save(Path("undone.bin"));
  EXPECT_EQ(ReadFile(Path("undone.bin")), file);
  form->history.Redo();
  Save(Path("redone.bin"));
  const std::string redone = ReadFile(Path("redone.bin"));
  EXPECT_EQ(NumberIn(redone, 0), 2u);
  EXPECT_EQ(NumberIn(redone, 4999), 5000u);
}

// Rows only a step keeps, as rows the document made its own and then emptied, count in the
// history's bytes.
TEST_F(FileChangedTest, TheHistoryCountsTheRowsOnlyItsStepsKeep) {
  SearchRequest ones;
  ones.text = "1";
  form->search.ReplaceAllMatches(ones, "2");
  const std::size_t before = form->document.HistoryBytes();
  const std::size_t rows = form->document.OwnRowBytes();
  {
    Change emptying(form->document, "clear rows");
    emptying.EmptyRows(1, kRecords);
    emptying.Commit({});
  }
  EXPECT_GE(form->document.HistoryBytes(), before + rows / 2);
}

// The file is cut short between the open and the scroll: the rows it no longer holds show empty,
// the user is told once, and what the user changed stays.
TEST_F(FileChangedTest, AFileCutShortWhileOpenIsReportedAndTheProgramGoesOn) {
  form->document.WriteEditedCell(1, 1, "mine");
  form->document.CommitEditedCell();
  ASSERT_EQ(::truncate(Path("data.bin").c_str(), 100), 0);
  int failures = 0;
  form->document.onReadFailure = [&] { ++failures; };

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
    Save(target);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "Error");
    EXPECT_EQ(platform.messages[0].text, ChangedSinceOpenText(Path("data.bin")));
  }
  EXPECT_EQ(ReadFile(Path("data.bin")), cut);
  EXPECT_EQ(OtherFiles(dir, {"data.bin"}), std::vector<std::string>{});
}

// Saving over the open file asks first when another program put a file of its own in its place
// since the open (the table reads the file it opened, which that leaves as it was); a save of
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
  WriteFile(Path("theirs.bin"), theirs);
  std::filesystem::rename(Path("theirs.bin"), Path("data.bin"));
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
