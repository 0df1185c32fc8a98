#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"
#include "exception.h"
#include "failing_system_calls.h"
#include "file_records.h"
#include "record_sort.h"

namespace recedit {
namespace {

using testing::CliTest;
using testing::ReadFile;
using testing::WriteFile;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class StatsSortTest : public CliTest {
 protected:
  // A file of records (key, tag) with a field table: the key an i4, the tag the record's index.
  void WriteKeys(const std::vector<std::int64_t>& keys) {
    std::string table;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      table += std::to_string(keys[i]) + "\t" + std::to_string(i) + "\n";
    }
    WriteFile(Path("keys.tsv"), table);
    ASSERT_EQ(Run({"import", Path("keys.tsv"), "-o", Path("keys.bin"), "--fields", "i4,s8",
                   "--field-table"})
                  .code,
              0);
  }

  std::vector<std::int64_t> Keys(int count = 1000) const {
    std::vector<std::int64_t> keys;
    std::uint64_t state = 99;
    for (int i = 0; i < count; ++i) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      keys.push_back(static_cast<std::int64_t>(state >> 58) - 31);  // many ties
    }
    keys.push_back(-2147483648);
    keys.push_back(2147483647);
    return keys;
  }

  // keys.bin sorted by its key into output, with memoryBytes to sort in (and batches of
  // gatherBytes to gather records in, when not 0).
  void SortInMemoryOf(const std::string& output, bool descending, std::size_t memoryBytes,
                      std::size_t gatherBytes = 0) {
    HeaderItems format;
    format.hasFieldTable = true;
    const auto reader =
        std::make_shared<RecordFileReader>(Path("keys.bin"), format, std::vector<FieldDesc>{});
    RecordFileWriter out(Path(output), format, *reader->Header().entries);
    cli::SortRecordStream(*RecordsOfFile(reader, {}), 0,
                          descending ? SortDirection::Descending : SortDirection::Ascending, out,
                          Path(output), memoryBytes, nullptr, gatherBytes);
    out.Finish();
  }

  // The names of the files in the test's folder.
  std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The tags of the output in order.
  std::vector<std::string> SortedTags(const std::string& file) {
    const testing::CliResult r = Run({"export", file, "--field-table"});
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> tags;
    for (const std::string& line : Lines(r.out)) tags.push_back(line.substr(line.find('\t') + 1));
    return tags;
  }

  // The tags a plain stable sort of the keys gives.
  static std::vector<std::string> ExpectedTags(const std::vector<std::int64_t>& keys,
                                               bool descending) {
    std::vector<std::size_t> index(keys.size());
    for (std::size_t i = 0; i < index.size(); ++i) index[i] = i;
    std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
      return descending ? keys[a] > keys[b] : keys[a] < keys[b];
    });
    std::vector<std::string> tags;
    for (const std::size_t i : index) tags.push_back(std::to_string(i));
    return tags;
  }
};

TEST_F(StatsSortTest, StatsPrintsTheFiguresOfAPlainLoop) {
  const std::vector<std::int64_t> keys = Keys();
  WriteKeys(keys);
  std::map<std::int64_t, std::pair<int, std::size_t>> seen;  // count, first
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    auto [it, added] = seen.try_emplace(keys[i], 0, i);
    ++it->second.first;
    sum += keys[i];
  }
  std::vector<std::pair<std::int64_t, std::pair<int, std::size_t>>> top(seen.begin(), seen.end());
  std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) {
    return a.second.first != b.second.first ? a.second.first > b.second.first
                                            : a.second.second < b.second.second;
  });
  const double mean = static_cast<double>(sum) / static_cast<double>(keys.size());
  std::vector<std::string> expected = {"records: " + std::to_string(keys.size()),
                                       "empty: 0",
                                       "distinct: " + std::to_string(seen.size()),
                                       "min: -2147483648",
                                       "max: 2147483647",
                                       "sum: " + std::to_string(sum)};
  const testing::CliResult r = Run({"stats", Path("keys.bin"), "--column", "1", "--field-table"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), expected.size() + 1 + 10);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
  EXPECT_EQ(lines[6].substr(0, 6), "mean: ");
  EXPECT_DOUBLE_EQ(std::stod(lines[6].substr(6)), mean);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(lines[7 + i],
              "top: " + std::to_string(top[i].second.first) + " " + std::to_string(top[i].first));
  }
}

TEST_F(StatsSortTest, SortWritesTheRecordsInStableOrder) {
  const std::vector<std::int64_t> keys = Keys();
  WriteKeys(keys);
  for (const bool descending : {false, true}) {
    std::vector<std::string> args = {"sort", Path("keys.bin"), "-o", Path("sorted.bin"), "--column",
                                     "1",    "--field-table"};
    if (descending) args.push_back("--descending");
    const testing::CliResult r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(SortedTags(Path("sorted.bin")), ExpectedTags(keys, descending));
  }
}

// The records are read from the old file while the new one is written beside it.
TEST_F(StatsSortTest, SortOntoTheFileItselfReplacesItWhenDone) {
  const std::vector<std::int64_t> keys = Keys();
  WriteKeys(keys);
  const testing::CliResult r =
      Run({"sort", Path("keys.bin"), "-o", Path("keys.bin"), "--column", "1", "--field-table"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(SortedTags(Path("keys.bin")), ExpectedTags(keys, false));
}

// Runs of a few records each go to files beside the output, which are gone afterwards.
TEST_F(StatsSortTest, RecordsBeyondMemorySortInRunsThatAreRemoved) {
  const std::vector<std::int64_t> keys = Keys();
  WriteKeys(keys);
  for (const bool descending : {false, true}) {
    SortInMemoryOf("runs.bin", descending, 37 * (12 + 48));
    EXPECT_EQ(SortedTags(Path("runs.bin")), ExpectedTags(keys, descending));
  }
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"keys.bin", "keys.tsv", "runs.bin"}));
}

// Keys of 32 bits are sorted in memory and the records gathered from the file in batches, as
// many as the memory the keys leave holds.
TEST_F(StatsSortTest, RecordsGatheredInBatchesKeepTheirOrder) {
  const std::vector<std::int64_t> keys = Keys();
  WriteKeys(keys);
  for (const bool descending : {false, true}) {
    SortInMemoryOf("gathered.bin", descending, keys.size() * 40);
    EXPECT_EQ(SortedTags(Path("gathered.bin")), ExpectedTags(keys, descending));
  }
}

// Batches of a few records (equal keys fall in several batches), of almost all, and smaller than
// the keys (which then go before the batches come): each batch is one pass over the file.
// Batches of one record would take too many passes: runs sort them.
TEST_F(StatsSortTest, RecordsGatheredInSmallBatchesKeepTheirOrder) {
  const std::vector<std::int64_t> keys = Keys(4000);
  WriteKeys(keys);
  constexpr std::size_t kRecordBytes = 4 + 8;
  for (const std::size_t batch :
       {std::size_t{1}, std::size_t{300}, std::size_t{1000}, keys.size() - 1}) {
    for (const bool descending : {false, true}) {
      SortInMemoryOf("gathered.bin", descending, cli::kSortMemoryBytes, 2 * batch * kRecordBytes);
      EXPECT_EQ(SortedTags(Path("gathered.bin")), ExpectedTags(keys, descending))
          << batch << " records a batch";
    }
  }
}

// A write that fails after the first batches leaves the output as it was and nothing beside it.
TEST_F(StatsSortTest, GatherThatCannotWriteLeavesTheOutputAsItWas) {
  const std::vector<std::int64_t> keys = Keys();
  WriteKeys(keys);
  WriteFile(Path("gathered.bin"), "before");
  {
    // The header, then two batches, are written; the third batch fails.
    const testing::FailingSystemCalls failing(testing::Fault::WriteIo, 3);
    EXPECT_THROW(
        SortInMemoryOf("gathered.bin", false, cli::kSortMemoryBytes, keys.size() / 5 * (4 + 8)),
        Exception);
  }
  EXPECT_EQ(ReadFile(Path("gathered.bin")), "before");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"gathered.bin", "keys.bin", "keys.tsv"}));
}

// numpy writes an .npy of structured records, whose own header a layout's header covers.
class NpySortTest : public StatsSortTest {
 protected:
  static constexpr int kRecords = 20000;

  // Runs a Python program with numpy in the test's folder; its exit code.
  int Python(const std::string& program) {
    WriteFile(Path("program.py"), "import numpy as np\n" + program);
    const std::string command =
        "cd '" + dir.string() + "' && /usr/bin/python3 program.py > python.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void SetUp() override {
    // Many ties, so that the order of equal keys shows.
    ASSERT_EQ(Python("a = np.zeros(" + std::to_string(kRecords) +
                     ", dtype=[('key', '<i4'), ('tag', '<i8'), ('name', 'S6')])\n"
                     "a['key'] = (np.arange(len(a)) * 7919) % 1000 - 500\n"
                     "a['tag'] = np.arange(len(a))\n"
                     "a['name'] = [b'n%d' % i for i in range(len(a))]\n"
                     "np.save('data.npy', a)\n"
                     "with open('data.npy', 'rb') as f:\n"
                     "    np.lib.format.read_magic(f)\n"
                     "    np.lib.format.read_array_header_1_0(f)\n"
                     "    open('data.layout', 'w').write('header %d\\nkey i4\\ntag i8\\n"
                     "name s6\\n' % f.tell())\n"),
              0)
        << ReadFile(Path("python.txt"));
    header = std::stoul(ReadFile(Path("data.layout")).substr(7));
  }

  std::size_t header = 0;
};

TEST_F(NpySortTest, SortKeepsTheHeaderAndTheBytesAfterTheRecordsAndNumpyLoadsIt) {
  for (const std::string trailing : {"", "\x01tail"}) {
    WriteFile(Path("in.npy"), ReadFile(Path("data.npy")) + trailing);
    const testing::CliResult r = Run({"sort", Path("in.npy"), "-o", Path("sorted.npy"), "--layout",
                                      Path("data.layout"), "--column", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.empty(), trailing.empty()) << r.err;
    const std::string in = ReadFile(Path("in.npy"));
    const std::string out = ReadFile(Path("sorted.npy"));
    ASSERT_EQ(out.size(), in.size());
    EXPECT_EQ(out.substr(0, header), in.substr(0, header));
    EXPECT_EQ(out.substr(out.size() - trailing.size()), trailing);
    EXPECT_EQ(Python("a = np.load('data.npy')\n"
                     "s = np.load('sorted.npy')\n"
                     "assert (s == a[np.argsort(a['key'], kind='stable')]).all()\n"),
              0)
        << ReadFile(Path("python.txt"));
  }
}

// A layout reads a file as the editor does: the bytes after the last whole record are reported
// and left out.
TEST_F(NpySortTest, ExportWithALayoutTakesTheWholeRecordsBeforeAPartialOne) {
  WriteFile(Path("in.npy"), ReadFile(Path("data.npy")) + "\x01tail");
  const testing::CliResult whole =
      Run({"export", Path("data.npy"), "--layout", Path("data.layout")});
  ASSERT_EQ(whole.code, 0) << whole.err;
  const testing::CliResult r = Run({"export", Path("in.npy"), "--layout", Path("data.layout")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, whole.out);
  EXPECT_EQ(Lines(r.out).size(), std::size_t{kRecords});
  EXPECT_EQ(r.err, "recedit-cli: warning: " + Path("in.npy") +
                       ": partial record: 5 bytes after the last whole record (records have 18 "
                       "bytes)\n");
  // Fields alone say nothing of bytes to keep: a write would lose them.
  const testing::CliResult fields =
      Run({"sort", Path("in.npy"), "-o", Path("out.npy"), "--fields", "i4,i8,s6", "--column", "1"});
  EXPECT_EQ(fields.code, 1);
  EXPECT_NE(fields.err.find("partial record"), std::string::npos) << fields.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out.npy")));
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
};

class StatsSortUsage : public StatsSortTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(StatsSortUsage, IsAUsageError) {
  WriteKeys({1, 2});
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args) {
    if (a == "FILE") a = Path("keys.bin");
  }
  args.push_back("--field-table");
  const testing::CliResult r = Run(args);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_FALSE(r.err.empty());
  EXPECT_FALSE(std::filesystem::exists(Path("out.bin")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatsSortUsage,
    ::testing::Values(UsageCase{"NoColumn", {"stats", "FILE"}},
                      UsageCase{"ColumnZero", {"stats", "FILE", "--column", "0"}},
                      UsageCase{"ColumnBeyond", {"sort", "FILE", "-o", "out.bin", "--column", "3"}},
                      UsageCase{"ColumnNoNumber", {"stats", "FILE", "--column", "x"}},
                      UsageCase{"DescendingStats",
                                {"stats", "FILE", "--column", "1", "--descending"}},
                      UsageCase{"SortWithoutOutput", {"sort", "FILE", "--column", "1"}},
                      UsageCase{"ColumnForExport", {"export", "FILE", "--column", "1"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace recedit
