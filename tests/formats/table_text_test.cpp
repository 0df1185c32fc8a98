/*
 * Checks how tab and comma separated text is split into records and how cells are written back.
 * Text reaches TableTextReader through a pipe, as the reader takes a file descriptor, and ReadAll
 * collects the rows and problems that Next delivers. The split cases expect no problems, a
 * separate test provokes them, and the last two cover the writers and the record size limit.
 */
#include "table_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "exception.h"

namespace recedit {
namespace {

struct ReadRow {
  std::uint64_t line;
  std::vector<std::string> cells;
  bool operator==(const ReadRow&) const = default;
};

// Reads text through a pipe, a few bytes at a time when trickle is set, so that records cross
// the reader's blocks.
std::vector<ReadRow> ReadAll(const std::string& text, TableSyntax syntax,
                             std::vector<TableTextProblem>* problems = nullptr) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  // Writing happens on its own thread because a pipe holds a limited amount and a long text would
  // block before reading starts. Closing the write end is what lets the reader see the end.
  std::thread writer([&] {
    for (std::size_t i = 0; i < text.size(); i += 3) {
      (void)!::write(fds[1], text.data() + i, std::min<std::size_t>(3, text.size() - i));
    }
    ::close(fds[1]);
  });
  std::vector<ReadRow> rows;
  {
    TableTextReader reader(fds[0], "t", syntax, 1 << 20);
    TableRow row;
    while (reader.Next(row)) {
      // The same row object is passed to each Next, so its cells are copied into strings of their
      // own.
      rows.push_back({row.line, {row.cells.begin(), row.cells.end()}});
      if (problems) problems->insert(problems->end(), row.problems.begin(), row.problems.end());
    }
  }
  writer.join();
  ::close(fds[0]);
  return rows;
}

struct SplitCase {
  const char* name;
  std::string text;
  TableSyntax syntax;
  std::vector<ReadRow> rows;
};

class TableSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TableSplitTest, GivesTheRecordsWithTheirLines) {
  std::vector<TableTextProblem> problems;
  EXPECT_EQ(ReadAll(GetParam().text, GetParam().syntax, &problems), GetParam().rows);
  EXPECT_TRUE(problems.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableSplitTest,
    ::testing::Values(
        SplitCase{"Empty", "", TableSyntax::Tsv, {}},
        SplitCase{"TsvLf", "a\tb\nc\td\n", TableSyntax::Tsv, {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        SplitCase{
            "TsvCrLfNoLastEnd", "a\tb\r\nc\t", TableSyntax::Tsv, {{1, {"a", "b"}}, {2, {"c", ""}}}},
        SplitCase{"TsvEmptyLines", "\n\n", TableSyntax::Tsv, {{1, {""}}, {2, {""}}}},
        SplitCase{"TsvQuotesArePlain", "\"a\tb\"\n", TableSyntax::Tsv, {{1, {"\"a", "b\""}}}},
        SplitCase{"CsvQuoted",
                  "\"a,b\",\"say \"\"hi\"\"\",\"\"\n",
                  TableSyntax::Csv,
                  {{1, {"a,b", "say \"hi\"", ""}}}},
        SplitCase{"CsvLineEndsInQuotes",
                  "\"1\r\n2\n3\",x\r\ny,\"\"\"\"\r\n",
                  TableSyntax::Csv,
                  {{1, {"1\r\n2\n3", "x"}}, {4, {"y", "\""}}}},
        SplitCase{"CsvHighBytes", "\xe9,\"\xff\"", TableSyntax::Csv, {{1, {"\xe9", "\xff"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableTextTest, CsvProblemsNameTheirField) {
  std::vector<TableTextProblem> problems;
  // Fields are counted from 1. The stray quote is in the second field of its record, the other two
  // problems are in first fields. The unclosed quote runs to the end of the text, and its record
  // is still delivered.
  const auto rows = ReadAll("a,b\"c\n\"x\"y,z\n\"open,1\n", TableSyntax::Csv, &problems);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].field, 2u);
  EXPECT_NE(problems[0].message.find("quote in an unquoted field"), std::string::npos);
  EXPECT_EQ(problems[1].field, 1u);
  EXPECT_NE(problems[1].message.find("after the closing quote"), std::string::npos);
  EXPECT_EQ(problems[2].field, 1u);
  EXPECT_NE(problems[2].message.find("not closed"), std::string::npos);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].line, 3u);
}

TEST(TableTextTest, WritersEscapeOnlyWhatTheirSyntaxNeeds) {
  std::string out;
  EXPECT_TRUE(AppendTsvCell(out, "a\"b,\xff"));
  // A tab separated cell has no way to quote a tab or a line end, so the append is refused and the
  // output stays unchanged.
  EXPECT_FALSE(AppendTsvCell(out, "x\ty"));
  EXPECT_FALSE(AppendTsvCell(out, "x\ry"));
  EXPECT_FALSE(AppendTsvCell(out, "x\ny"));
  EXPECT_EQ(out, "a\"b,\xff");
  out.clear();
  AppendCsvCell(out, "plain\t");
  AppendCellSeparator(out, TableSyntax::Csv);
  AppendCsvCell(out, "a\"b");
  AppendRecordEnd(out);
  EXPECT_EQ(out, "plain\t,\"a\"\"b\"\n");
}

TEST(TableTextTest, ARecordLongerThanTheLimitIsRefused) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string text(10000, 'x');
  // Nothing reads yet, so this relies on the pipe taking all 10000 bytes at once. The text has no
  // line end, which makes it one record far above the limit of 100.
  ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fds[1]);
  TableTextReader reader(fds[0], "t", TableSyntax::Tsv, 100);
  TableRow row;
  EXPECT_THROW((void)reader.Next(row), Exception);
  ::close(fds[0]);
}

}  // namespace
}  // namespace recedit
