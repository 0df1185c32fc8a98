#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "exception.h"
#include "record_file_support.h"

// The sanitizers reserve more address space than the limit of the out-of-memory test allows.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RECEDIT_TEST_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RECEDIT_TEST_SANITIZER 1
#endif
#endif

namespace recedit::testing {
namespace {

using SaveSafety = RecordFileTest;

// The reader refuses a records count of 0, so the writer must not write one.
// The reader cannot count records of no bytes, so such a table is not written at all.
TEST_F(SaveSafety, FieldsOfNoBytesAreRefusedBeforeWriting) {
  SetLayout({{0, FieldType::Asciiz}, {0, FieldType::Unsigned}}, 2);
  const std::string path = Path("data.bin");
  WriteFile(path, "old");
  platform.fileDialogAnswers = {path};
  form->files.SaveAs();
  EXPECT_EQ(ReadFile(path), "old");
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text,
            "The fields of the table hold no bytes, so its records cannot be saved. Nothing was "
            "saved.");
  EXPECT_EQ(OtherFiles(dir, {"data.bin"}), std::vector<std::string>{});
}

TEST_F(SaveSafety, NoRecordsUnderARecordCountAreRefusedBeforeWriting) {
  form->settings.format.hasRecordCount = true;
  SetLayout({{4, FieldType::Asciiz}}, 1);
  ASSERT_TRUE(Resize(form->document, 1, 0));
  const std::string path = Path("data.bin");
  WriteFile(path, "old");
  platform.fileDialogAnswers = {path};
  form->files.SaveAs();
  EXPECT_EQ(ReadFile(path), "old");
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text,
            "The table has no records, but a file with a records count needs at least one. "
            "Nothing was saved.");
  EXPECT_NE(platform.status[0], "Data is saved");

  // With records, what is saved opens again without a complaint.
  ASSERT_TRUE(Resize(form->document, 1, 2));
  SetRow(2, {"abc"});
  platform.fileDialogAnswers = {path};
  form->files.SaveAs();
  platform.messages.clear();
  Open(path);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(Row(2), std::vector<std::string>{"abc"});
}

// A file far larger than the memory the process may have opens, and its last record reads:
// the records are read when they are shown. The file is sparse, so it costs no disk.
TEST_F(SaveSafety, AFileLargerThanTheMemoryLimitOpensAndShowsItsLastRecord) {
#ifdef RECEDIT_TEST_SANITIZER
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
#else
  constexpr std::uint64_t kRecords = std::uint64_t{1} << 30;  // 1-byte records: 1 GiB
  const std::string path = Path("huge.bin");
  {
    std::ofstream out(path, std::ios::binary);
  }
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kRecords)), 0);
  SetLayout({{1, FieldType::Unsigned}}, 2);
  MarkSaved(form->document);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = 512u << 20;
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(10);
    platform.messages.clear();
    Open(path);
    if (!platform.messages.empty()) ::_exit(11);
    const auto last = static_cast<int>(kRecords);
    if (form->document.RowCount() != last + 1) ::_exit(12);
    ::_exit(form->document.Cell(1, last) == "0" ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child crashed, signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10: no limit, 11: a message, 12: not every record, 13: the last record unread";
#endif
}

}  // namespace
}  // namespace recedit::testing
