// Sort and statistics of 10,000 records that numpy wrote, by the command-line tool and by the
// editor on the opened file, checked against numpy: the sorted files byte for byte against its
// stable sort, the figures against its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli_run.h"
#include "column_report.h"
#include "one_row_cache.h"
#include "opened_table.h"
#include "sort_records.h"
#include "temp_dir.h"

namespace recedit::testing {
namespace {

// Two strings that share long prefixes, so that ties past their first 8 bytes show, numbers with
// many repeats, and a wide field, so that a save reads the file in more than one block.
const std::vector<FieldDesc> kFields = {{32, FieldType::Asciiz},  {32, FieldType::Asciiz},
                                        {2, FieldType::Unsigned}, {4, FieldType::Unsigned},
                                        {8, FieldType::Unsigned}, {500, FieldType::Asciiz}};
constexpr const char* kFieldList = "s32,s32,u2,u4,u8,s500";
constexpr const char* kNumpyRecords =
    "import numpy as np\n"
    "dt = np.dtype([('a', 'S32'), ('b', 'S32'), ('c', '<u2'), ('d', '<u4'), ('e', '<u8'),"
    " ('f', 'S500')])\n"
    "n = 10000\n"
    "r = np.zeros(n, dtype=dt)\n"
    "g = np.random.default_rng(7)\n"
    "r['a'] = [b'common-prefix-%d' % v if v % 3 else b'w%d' % v for v in g.integers(0, 900, n)]\n"
    "r['b'] = [b'%d' % i for i in range(n)]\n"
    "r['c'] = g.integers(0, 1 << 16, n)\n"
    "r['d'] = g.integers(0, 1 << 32, n) // (1 << 20) * (1 << 20)\n"
    "r['e'] = np.arange(n)\n"
    "r['f'] = b'x' * 499\n"
    "r.tofile('records.bin')\n";

class BesideNumpyTest : public OneRowCache, public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Python(kNumpyRecords), 0) << Read("python.txt"); }

  [[nodiscard]] std::string Path(const std::string& name) const {
    return (dir.path / name).string();
  }
  [[nodiscard]] std::string Read(const std::string& name) const { return ReadFile(Path(name)); }

  // Runs a Python program in the test's folder; its exit code, its output in python.txt.
  int Python(const std::string& program) {
    WriteFile(Path("program.py"), program);
    const std::string command =
        "cd '" + dir.path.string() + "' && /usr/bin/python3 program.py > python.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // numpy's stable sort of the records by column (from 1), in numpy's own order of the field.
  std::string NumpySorted(int column, bool descending) {
    const std::string program =
        std::string(kNumpyRecords) + "k = r[dt.names[" + std::to_string(column - 1) + "]]\n" +
        (descending ? "o = n - 1 - np.argsort(k[::-1], kind='stable')[::-1]\n"
                    : "o = np.argsort(k, kind='stable')\n") +
        "r[o].tofile('numpy.bin')\n";
    EXPECT_EQ(Python(program), 0) << Read("python.txt");
    return Read("numpy.bin");
  }

  int Cli(const std::vector<std::string>& args, std::string& printed) {
    std::ostringstream out, errors;
    cli::CliIo io{out, errors, 0, 1, dir.path.string() + "/", "test"};
    const int code = cli::RunCli(args, io);
    EXPECT_EQ(errors.str(), "");
    printed = out.str();
    return code;
  }

  TempDir dir{"beside-numpy"};
};

struct SortCase {
  int column;
  bool descending;
};

class SortBesideNumpy : public BesideNumpyTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortBesideNumpy, TheToolAndTheEditorWriteNumpysStableSort) {
  const auto [column, descending] = GetParam();
  const std::string expected = NumpySorted(column, descending);
  ASSERT_EQ(expected.size(), 10000u * 578u);

  std::string printed;
  std::vector<std::string> args = {"sort",     Path("records.bin"),    "--fields", kFieldList,
                                   "--column", std::to_string(column), "-o",       Path("cli.bin")};
  if (descending) args.push_back("--descending");
  ASSERT_EQ(Cli(args, printed), 0);
  EXPECT_TRUE(Read("cli.bin") == expected) << "the tool's sort differs from numpy's";

  Document document;
  OpenRecordFile(document, Path("records.bin"), kFields);
  ASSERT_TRUE(SortRecords(document, {column},
                          descending ? SortDirection::Descending : SortDirection::Ascending));
  WriteRecordFile(Path("editor.bin"), HeaderItems{}, document);
  EXPECT_TRUE(Read("editor.bin") == expected) << "the editor's sort and save differ from numpy's";
}

INSTANTIATE_TEST_SUITE_P(BothKeysBothDirections, SortBesideNumpy,
                         ::testing::Values(SortCase{4, false}, SortCase{4, true},
                                           SortCase{1, false}, SortCase{1, true}),
                         [](const auto& info) {
                           return (info.param.column == 4 ? std::string("Number")
                                                          : std::string("String")) +
                                  (info.param.descending ? "Down" : "Up");
                         });

// Sorting by the string and then by the number within it, as two keys or as a sort of the
// number followed by one of the string, gives numpy's stable order by both.
class TwoKeysBesideNumpy : public BesideNumpyTest,
                           public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(TwoKeysBesideNumpy, TheEditorWritesNumpysOrderByBothKeys) {
  const auto [descending, twice] = GetParam();
  // lexsort's last key leads; a descending order is the ascending one of the reversed records,
  // reversed, so that equal keys keep their order.
  const std::string program =
      std::string(kNumpyRecords) +
      (descending ? "o = n - 1 - np.lexsort((r['d'][::-1], r['a'][::-1]))[::-1]\n"
                  : "o = np.lexsort((r['d'], r['a']))\n") +
      "r[o].tofile('numpy.bin')\n";
  ASSERT_EQ(Python(program), 0) << Read("python.txt");
  const SortDirection direction = descending ? SortDirection::Descending : SortDirection::Ascending;
  Document document;
  OpenRecordFile(document, Path("records.bin"), kFields);
  if (twice) {
    ASSERT_TRUE(SortRecords(document, {4}, direction));
    ASSERT_TRUE(SortRecords(document, {1}, direction));
  } else {
    ASSERT_TRUE(SortRecords(document, {1, 4}, direction));
  }
  WriteRecordFile(Path("editor.bin"), HeaderItems{}, document);
  EXPECT_TRUE(Read("editor.bin") == Read("numpy.bin"))
      << "the editor's sort and save differ from numpy's";
}

INSTANTIATE_TEST_SUITE_P(BothDirectionsKeysOrTwice, TwoKeysBesideNumpy,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Down" : "Up") +
                                  (std::get<1>(info.param) ? "SortedTwice" : "TwoKeys");
                         });

TEST_F(BesideNumpyTest, TheToolAndTheEditorGiveNumpysFigures) {
  ASSERT_EQ(Python(std::string(kNumpyRecords) +
                   "k = r['d']\n"
                   "v, first, counts = np.unique(k, return_index=True, return_counts=True)\n"
                   "print('records: %d' % n)\n"
                   "print('empty: 0')\n"
                   "print('distinct: %d' % len(v))\n"
                   "print('min: %d' % k.min())\n"
                   "print('max: %d' % k.max())\n"
                   "print('sum: %d' % int(k.sum(dtype=np.uint64)))\n"
                   "print('mean: %r' % k.mean(dtype=np.float64))\n"
                   "for i in np.lexsort((first, -counts.astype(np.int64)))[:10]:\n"
                   "    print('top: %d %d' % (counts[i], v[i]))\n"),
            0)
      << Read("python.txt");
  std::string expected = Read("python.txt");

  std::string printed;
  ASSERT_EQ(Cli({"stats", Path("records.bin"), "--fields", kFieldList, "--column", "4"}, printed),
            0);
  // The mean is compared as a number: the shortest text of the same double may differ.
  const auto withoutMean = [](const std::string& text, double& mean) {
    const auto at = text.find("mean: ");
    const auto end = text.find('\n', at);
    mean = std::stod(text.substr(at + 6, end - at - 6));
    return text.substr(0, at) + text.substr(end + 1);
  };
  double numpyMean = 0;
  double toolMean = 0;
  const std::string numpyFigures = withoutMean(expected, numpyMean);
  EXPECT_EQ(withoutMean(printed, toolMean), numpyFigures);
  EXPECT_DOUBLE_EQ(toolMean, numpyMean);

  Document document;
  OpenRecordFile(document, Path("records.bin"), kFields);
  const ColumnFigures f = ReportColumn(document, 4).figures;
  std::ostringstream editor;
  editor << "records: " << f.records << "\nempty: " << f.empty << "\ndistinct: " << f.distinct
         << "\nmin: " << f.min << "\nmax: " << f.max << "\nsum: " << f.sum << '\n';
  for (const FrequentValue& v : f.top) editor << "top: " << v.count << ' ' << v.text << '\n';
  EXPECT_EQ(editor.str(), numpyFigures);
  EXPECT_DOUBLE_EQ(std::stod(f.mean), numpyMean);
}

}  // namespace
}  // namespace recedit::testing
