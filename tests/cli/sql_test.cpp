// The sql command and the SQLite extension: query results beside export's, reads by rowid, the
// record file written from a query, and SQLite's own clients loading the extension.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_support.h"
#include "sql_query.h"
#include "sql_tables.h"
#include "system_calls.h"

namespace recedit::testing {
namespace {

// Every type, with NaN, -0, the largest unsigned 8-byte value, bytes 0x80 to 0xFF and hex.
constexpr const char* kEveryType = "i1,i2be,i8,u8,u4be,f4,f8,f8be,s12,x3,p4.2,z5.1,a6,e4";
// As a TSV table in UTF-8: "Zoë ÿ\u0080" is the bytes 5A 6F EB 20 FF 80.
constexpr const char* kEveryTypeRows =
    "-128\t-32768\t-9223372036854775808\t18446744073709551615\t4294967295\tnan\t-0\tinf\t"
    "Zo\xc3\xab \xc3\xbf\xc2\x80\t00FF80\t-12.34\t1234.5\tcaf\xc3\xa9\t\xc3\x80"
    "B\n"
    "127\t1\t9223372036854775807\t9223372036854775808\t0\t0.1\t0.1\t-1e+300\t\t7F0001\t0.05\t"
    "-0.1\t\tx\n"
    "0\t0\t0\t0\t1\t-0\tnan\t2.5\tabc\t000000\t0\t0\ta b\t\n";

class SqlTest : public CliTest {
 protected:
  // A record file of kEveryType, made by import.
  std::string EveryTypeFile(const std::string& rows = kEveryTypeRows) {
    // The file comes from the tool's own import, so a fault there shows up in the tests that use
    // it. The exit code is checked with EXPECT because ASSERT macros return without a value, which
    // a function returning a string cannot do.
    WriteFile(Path("rows.tsv"), rows);
    const CliResult r =
        Run({"import", Path("rows.tsv"), "--fields", kEveryType, "-o", Path("t.bin")});
    EXPECT_EQ(r.code, 0) << r.err;
    return Path("t.bin");
  }
  // A file of n records of a u8 holding the record's index and an i8 holding minus it.
  std::string CountingFile(std::uint64_t n) {
    FileBytes b;
    // 0 - i wraps around in unsigned arithmetic to the two's complement of minus i: for i = 1 it
    // is eight bytes of 0xFF, which an i8 field reads as -1. A record takes 16 bytes, a number the
    // read-counting tests below rely on.
    for (std::uint64_t i = 0; i < n; ++i) b.U(i, 8).U(0 - i, 8);
    WriteFile(Path("n.bin"), b.data);
    return Path("n.bin");
  }
};

// Export's table with NaN as SQL keeps it: NULL, an empty cell.
std::string WithNanAsNull(std::string table) {
  // The search starts over after each replacement, so two neighbouring NaN cells, which share a
  // tab, are both found: the tab left behind opens the next match. A nan in the first or last
  // column would not match, but the float fields of kEveryType are columns 6 to 8.
  for (std::size_t at; (at = table.find("\tnan\t")) != std::string::npos;)
    table.replace(at, 5, "\t\t");
  return table;
}

TEST_F(SqlTest, EveryTypeGivesExportsTexts) {
  const std::string file = EveryTypeFile();
  const CliResult exported = Run({"export", file, "--fields", kEveryType});
  ASSERT_EQ(exported.code, 0) << exported.err;
  const CliResult selected = Run({"sql", "SELECT * FROM t", "t=" + file, "--fields", kEveryType});
  ASSERT_EQ(selected.code, 0) << selected.err;
  // The query's output has a line of column names that export's lacks. Fields given by --fields
  // have no names of their own, so they are c1 to c14.
  EXPECT_EQ(selected.out, "c1\tc2\tc3\tc4\tc5\tc6\tc7\tc8\tc9\tc10\tc11\tc12\tc13\tc14\n" +
                              WithNanAsNull(exported.out));
}

TEST_F(SqlTest, EveryTypeHasItsSqlType) {
  const std::string file = EveryTypeFile();
  // Types are chosen per value, not per column. An unsigned 8-byte value above 9223372036854775807
  // does not fit SQLite's signed integer and comes as text, while the 0 in the third row is an
  // integer. NaN is NULL, the x3 field is a blob, and the decimal c11 is text, which keeps its
  // digits.
  const CliResult r = Run({"sql",
                           "SELECT typeof(c3), typeof(c4), typeof(c6), typeof(c7), typeof(c9), "
                           "typeof(c10), typeof(c11), typeof(c14), hex(c9), hex(c10) FROM t",
                           "t=" + file, "--fields", kEveryType});
  ASSERT_EQ(r.code, 0) << r.err;
  // Latin-1 bytes become UTF-8: ë is C3 AB, ÿ C3 BF, 0x80 C2 80.
  EXPECT_EQ(r.out,
            "typeof(c3)\ttypeof(c4)\ttypeof(c6)\ttypeof(c7)\ttypeof(c9)\ttypeof(c10)\t"
            "typeof(c11)\ttypeof(c14)\thex(c9)\thex(c10)\n"
            "integer\ttext\tnull\treal\ttext\tblob\ttext\ttext\t5A6FC3AB20C3BFC280\t00FF80\n"
            "integer\ttext\treal\treal\ttext\tblob\ttext\ttext\t\t7F0001\n"
            "integer\tinteger\treal\tnull\ttext\tblob\ttext\ttext\t616263\t000000\n");
}

TEST_F(SqlTest, DecimalsCompareAsNumbersAndStayExact) {
  const std::string file = EveryTypeFile();
  // The first row passes by c12 (1234.5 > 1000) and the second by c11 (0.05 > 0). The third has 0
  // in both and must stay out: SQLite sorts any text above any number, so a plain comparison of
  // text with 0 would let it in.
  const CliResult r = Run({"sql", "SELECT c11, c12 FROM t WHERE c11 > 0 OR c12 > 1000", "t=" + file,
                           "--fields", kEveryType, "--csv"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "c11,c12\n-12.34,1234.5\n0.05,-0.1\n");
}

// GROUP BY on a string column counts as stats does, and the number column's figures agree.
TEST_F(SqlTest, GroupByGivesTheFiguresOfStats) {
  const char* names[] = {"Ann", "Bj\xf6rn", "Cy", "Dee"};
  FileBytes b;
  for (std::uint64_t i = 0; i < 1000; ++i) {
    // Of every ten records four are Ann, three Björn, two Cy and one Dee, so the groups count 400,
    // 300, 200 and 100. No two counts are equal, which leaves ORDER BY count(*) only one possible
    // order.
    const std::size_t k = i % 10 < 4 ? 0 : i % 10 < 7 ? 1 : i % 10 < 9 ? 2 : 3;
    const std::string name = names[k];
    // 7 and 1000 share no factor, so i * 7 % 1000 takes each value from 0 to 999 once: the minimum
    // is 0, the maximum 999 and the sum 499500.
    b.Text(name).Zeros(8 - name.size()).U(i * 7 % 1000, 4);
  }
  WriteFile(Path("g.bin"), b.data);
  const std::string table = "t=" + Path("g.bin");
  const CliResult counted = Run({"stats", Path("g.bin"), "--fields", "s8,u4", "--column", "1"});
  // The query builds its lines in the form stats prints, such as "top: 400 Ann", so that the whole
  // block can be looked up in the output of stats.
  const CliResult grouped = Run(
      {"sql", "SELECT 'top: ' || count(*) || ' ' || c1 FROM t GROUP BY c1 ORDER BY count(*) DESC",
       table, "--fields", "s8,u4"});
  ASSERT_EQ(grouped.code, 0) << grouped.err;
  // The line of column names is cut off first, since stats prints no such line.
  EXPECT_NE(counted.out.find(grouped.out.substr(grouped.out.find('\n') + 1)), std::string::npos)
      << counted.out << grouped.out;
  const CliResult numbers = Run({"stats", Path("g.bin"), "--fields", "s8,u4", "--column", "2"});
  // char(10) is a line feed, so one cell holds the three lines that stats prints for a number
  // column.
  const CliResult figures = Run({"sql",
                                 "SELECT 'min: ' || min(c2) || char(10) || 'max: ' || max(c2) || "
                                 "char(10) || 'sum: ' || sum(c2) FROM t",
                                 table, "--fields", "s8,u4", "--csv"});
  ASSERT_EQ(figures.code, 0) << figures.err;
  const std::string body = figures.out.substr(figures.out.find('\n') + 1);
  // CSV quotes the cell that holds line ends.
  EXPECT_NE(numbers.out.find(body.substr(1, body.size() - 3) + "\n"), std::string::npos)
      << numbers.out << body;
}

// Where a scan reads: every pread of the records file, as offset and length.
struct Read {
  std::uint64_t offset;
  std::uint64_t length;
};
// At namespace scope because the replacement pread is a lambda without captures and can reach
// nothing local.
std::vector<Read> gReads;

// While an object of this class lives, reads that go through Sys().pread are noted in gReads and
// then carried out as usual. It sees the tool's reads only because Run works within the test's
// process. Make it after the test's files are written, so that only the query is counted.
class CountedReads {
 public:
  CountedReads() : saved_(Sys()) {
    // The list outlives a test, so it is emptied here to keep an earlier test's reads out of the
    // totals.
    gReads.clear();
    Sys().pread = [](int fd, void* buffer, size_t count, off_t offset) {
      // What is noted is the length asked for, before the call, not the length that pread returns.
      gReads.push_back({static_cast<std::uint64_t>(offset), count});
      return ::pread(fd, buffer, count, offset);
    };
  }
  // A copy would put the saved calls back a second time, at the end of its own life.
  CountedReads(const CountedReads&) = delete;
  CountedReads& operator=(const CountedReads&) = delete;
  ~CountedReads() { Sys() = saved_; }

 private:
  SystemCalls saved_;
};

struct RowidCase {
  const char* name;
  const char* where;
  // Rowids are record indexes from 0, so these are also the rowids that the condition selects. A
  // condition that selects nothing has 0 for both.
  std::uint64_t first;  // the records read: [first, end)
  std::uint64_t end;
};

class RowidRangeTest : public SqlTest, public ::testing::WithParamInterface<RowidCase> {};

// 10,000 records of 16 bytes: a range reads its own records and none besides.
TEST_P(RowidRangeTest, ReadsOnlyItsRecords) {
  const RowidCase& c = GetParam();
  const std::string file = CountingFile(10000);
  CliResult r;
  {
    // The inner block ends the counting as soon as the query is done, and gReads keeps its entries
    // for the checks below.
    CountedReads counted;
    r = Run({"sql",
             "SELECT count(*), min(c1), max(c1), sum(c2) FROM t WHERE " + std::string(c.where),
             "t=" + file, "--fields", "u8,i8", "--csv"});
  }
  ASSERT_EQ(r.code, 0) << r.err;
  const std::uint64_t n = c.end - c.first;
  // c2 is minus the index, so the sum is that of an arithmetic series, negated: for 5000 to 5099
  // it is -(5000 + 5099) * 100 / 2 = -504950. With n = 0 the unsigned c.end - 1 wraps around, but
  // the product with n is still 0.
  const std::int64_t sum = -static_cast<std::int64_t>((c.first + c.end - 1) * n / 2);
  // Over no rows count(*) is 0 while min, max and sum are NULL, printed as empty cells: the line
  // is then "0,,,".
  EXPECT_EQ(r.out, "count(*),min(c1),max(c1),sum(c2)\n" + std::to_string(n) + "," +
                       (n ? std::to_string(c.first) + "," + std::to_string(c.end - 1) + "," +
                                std::to_string(sum)
                          : std::string(",,")) +
                       "\n");
  std::uint64_t bytes = 0;
  for (const Read& read : gReads) {
    // With 16 bytes a record, rowids 5000 to 5099 must be read between offsets 80000 and 81600.
    EXPECT_GE(read.offset, c.first * 16) << c.where;
    EXPECT_LE(read.offset + read.length, c.end * 16) << c.where;
    bytes += read.length;
  }
  // Together with the bounds above, the exact total shows that no record is read twice. For the
  // cases without rows it means that nothing is read.
  EXPECT_EQ(bytes, n * 16);
}

// The bounds test how a condition turns into a range. Above 9990 leaves 9991 to 9999. Real bounds
// round inwards, so 2.5 to 4.5 gives 3 and 4. The text '42' counts as a number because a rowid is
// an integer. A comparison with NULL is never true, so that case selects no rows and must read
// none.
INSTANTIATE_TEST_SUITE_P(
    Constraints, RowidRangeTest,
    ::testing::Values(RowidCase{"Between", "rowid BETWEEN 5000 AND 5099", 5000, 5100},
                      RowidCase{"Equal", "rowid = 7", 7, 8},
                      RowidCase{"Above", "rowid > 9990", 9991, 10000},
                      RowidCase{"Below", "rowid < 3", 0, 3},
                      RowidCase{"RealBounds", "rowid >= 2.5 AND rowid <= 4.5", 3, 5},
                      RowidCase{"NumberAsText", "rowid = '42'", 42, 43},
                      RowidCase{"Negative", "rowid = -1", 0, 0},
                      RowidCase{"PastTheEnd", "rowid >= 10000", 0, 0},
                      RowidCase{"Null", "rowid > NULL", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlTest, LimitStopsTheReading) {
  const std::string file = CountingFile(100000);
  CountedReads counted;
  const CliResult r = Run({"sql", "SELECT c1 FROM t LIMIT 2", "t=" + file, "--fields", "u8,i8"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "c1\n0\n1\n");
  std::uint64_t bytes = 0;
  for (const Read& read : gReads) bytes += read.length;
  // The file has 1,600,000 bytes. The limit of 65536 leaves room for reading ahead in blocks, but
  // not for a scan of the whole file.
  EXPECT_LE(bytes, 64u << 10);
}

TEST_F(SqlTest, JoinsTwoFilesByTheirLayoutsNames) {
  WriteFile(Path("orders.layout"), "id u4\ncustomer u4\namount f8\n");
  WriteFile(Path("customers.layout"), "id u4\nname s8\n");
  FileBytes orders;
  // Turns a double into its 8-byte pattern, so that FileBytes can write it as an integer. The sign
  // of -0.0 survives this way, and the last row of the result checks it.
  const auto real = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  // Orders 1 and 3 belong to customer 20 and order 2 to customer 10, while the customers' file
  // holds 10 first. Pairing the records by position would therefore give the wrong names.
  orders.U(1, 4).U(20, 4).U(real(9.5), 8).U(2, 4).U(10, 4).U(real(1.25), 8);
  orders.U(3, 4).U(20, 4).U(real(-0.0), 8);
  FileBytes customers;
  customers.U(10, 4).Text("Ann").Zeros(5).U(20, 4).Text("Bj\xf6rn").Zeros(3);
  WriteFile(Path("orders.bin"), orders.data);
  WriteFile(Path("customers.bin"), customers.data);
  // Each --layout applies to the table named just before it, so the two files can have different
  // record sizes, here 16 and 12 bytes.
  const CliResult r =
      Run({"sql",
           "SELECT o.id, c.name, o.amount FROM orders o JOIN customers c ON c.id = "
           "o.customer ORDER BY o.id",
           "orders=" + Path("orders.bin"), "--layout", Path("orders.layout"),
           "customers=" + Path("customers.bin"), "--layout", Path("customers.layout")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "id\tname\tamount\n1\tBj\xc3\xb6rn\t9.5\n2\tAnn\t1.25\n3\tBj\xc3\xb6rn\t-0\n");
}

// The file's name reaches the table as an SQL literal: quotes, commas and brackets pass.
// SQL sees values: a layout's display formats change what export shows, not what a query gets.
TEST_F(SqlTest, DisplayFormatsDoNotApply) {
  // The condition tells the stored value from the shown one: the stored price 1999 is above 1000,
  // while with scale 2 it would be 19.99 and the row would be missing.
  WriteFile(Path("t.layout"), "created u4 time\nprice i4 scale 2\nmode u1 enum off=0 on=1\n");
  WriteFile(Path("t.bin"), FileBytes().U(86400, 4).U(1999, 4).U(1, 1).data);
  const CliResult r = Run({"sql", "SELECT created, price, mode FROM t WHERE price > 1000",
                           "t=" + Path("t.bin"), "--layout", Path("t.layout")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "created\tprice\tmode\n86400\t1999\t1\n");
}

TEST_F(SqlTest, ATableFilesNameMayHoldQuotesAndCommas) {
  // The apostrophe is the hard part, since it also ends an SQL string. The sum of 5 and 6 shows
  // that the file was found and both its records read.
  const std::string name = Path("it's, \"a\" (file).bin");
  WriteFile(name, FileBytes().U(5, 2).U(6, 2).data);
  const CliResult r = Run({"sql", "SELECT sum(c1) FROM t", "t=" + name, "--fields", "u2"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "sum(c1)\n11\n");
}

// As export does, the tool reads past what the editor reports, and says so.
TEST_F(SqlTest, WarnsOfAPartialRecord) {
  // Five bytes make two records of two bytes and one byte over. The 7 in that last byte must not
  // enter the sum, and the exit code stays 0 because this is only a warning.
  WriteFile(Path("p.bin"), FileBytes().U(5, 2).U(6, 2).U(7, 1).data);
  const CliResult r = Run({"sql", "SELECT sum(c1) FROM t", "t=" + Path("p.bin"), "--fields", "u2"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "sum(c1)\n11\n");
  EXPECT_EQ(r.err, "recedit-cli: warning: " + Path("p.bin") +
                       ": partial record: 1 bytes after the last whole record (records have 2 "
                       "bytes)\n");
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> args;  // after "sql"; "@" before a name: in the test's folder
  // In the cases below 2 means that the arguments themselves were refused, and 1 that the query,
  // the file or its layout failed.
  int code;
  const char* message;  // a part of standard error
};

class RefusedSqlTest : public SqlTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSqlTest, SaysWhyAndExits) {
  // Makes the n.bin that the cases name as "@n.bin".
  CountingFile(10);
  std::vector<std::string> args{"sql"};
  for (const std::string& a : GetParam().args) {
    // Only the first "@" counts, and what follows it up to the end is the name: "t=@n.bin" becomes
    // "t=" and the full path. The cases are built before a test's folder is known, so they cannot
    // hold the path themselves.
    const std::size_t at = a.find('@');
    args.push_back(at == std::string::npos ? a : a.substr(0, at) + Path(a.substr(at + 1)));
  }
  const CliResult r = Run(args);
  EXPECT_EQ(r.code, GetParam().code);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  // Standard output must stay empty, without even the line of column names, so that a refused
  // query cannot be taken for one with no rows.
  EXPECT_EQ(r.out, "");
}

// In the syntax case SQLite takes WHER as another name for t, which is why the error is reported
// near "1" and not near the misspelt word.
INSTANTIATE_TEST_SUITE_P(
    Errors, RefusedSqlTest,
    ::testing::Values(
        RefusedCase{"Update",
                    {"UPDATE t SET c1 = 1", "t=@n.bin", "--fields", "u8,i8"},
                    1,
                    "table t is read-only"},
        RefusedCase{"Insert",
                    {"INSERT INTO t VALUES (1, 2)", "t=@n.bin", "--fields", "u8,i8"},
                    1,
                    "table t is read-only"},
        RefusedCase{"Delete",
                    {"DELETE FROM t", "t=@n.bin", "--fields", "u8,i8"},
                    1,
                    "table t is read-only"},
        RefusedCase{"SyntaxWithTheQuery",
                    {"SELECT * FROM t WHER 1", "t=@n.bin", "--fields", "u8,i8"},
                    1,
                    "sql: near \"1\": syntax error\n  in: SELECT * FROM t WHER 1\n"},
        RefusedCase{"NoSuchColumn",
                    {"SELECT c9 FROM t", "t=@n.bin", "--fields", "u8,i8"},
                    1,
                    "no such column: c9"},
        RefusedCase{"MissingFile",
                    {"SELECT 1", "t=@none.bin", "--fields", "u8"},
                    1,
                    "t: No such file or directory"},
        RefusedCase{"NoLayout", {"SELECT 1", "t=@n.bin"}, 1, "no field table"},
        RefusedCase{"NoTable", {"SELECT 1"}, 2, "give at least one table as NAME=FILE"},
        RefusedCase{"OptionBeforeTable",
                    {"SELECT 1", "--fields", "u8", "t=@n.bin"},
                    2,
                    "--fields belongs to a table"},
        RefusedCase{"BadFields", {"SELECT 1", "t=@n.bin", "--fields", "q8"}, 2, "q8"},
        RefusedCase{"BadName", {"SELECT 1", "1t=@n.bin", "--fields", "u8"}, 2, "is no NAME=FILE"},
        RefusedCase{"OutputWithoutLayout",
                    {"SELECT 1", "t=@n.bin", "--fields", "u8,i8", "-o", "@out.bin"},
                    2,
                    "sql -o: the layout to write is missing"},
        RefusedCase{"TwoStatements",
                    {"SELECT 1; SELECT 2", "t=@n.bin", "--fields", "u8,i8"},
                    1,
                    "give one statement"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlTest, WritesTheQuerysRecordsBackAsTheyWere) {
  // NaN has no value in SQL: its rows are left out of the round trip.
  const std::string rows =
      "-128\t-32768\t-9223372036854775808\t18446744073709551615\t4294967295\t0.1\t-0\tinf\t"
      "Zo\xc3\xab \xc3\xbf\xc2\x80\t00FF80\t-12.34\t1234.5\tcaf\xc3\xa9\t\xc3\x80"
      "B\n"
      "127\t1\t9223372036854775807\t9223372036854775808\t0\t-0\t0.1\t-1e+300\t\t7F0001\t0.05\t"
      "-0.1\t\tx\n";
  const std::string file = EveryTypeFile(rows);
  // The first --fields describes the table t, the second, after -o, the file to write. The values
  // go through SQL in between, so the texts of decimals and of large unsigned numbers must turn
  // back into the same bytes.
  const CliResult r = Run({"sql", "SELECT * FROM t", "t=" + file, "--fields", kEveryType, "-o",
                           Path("copy.bin"), "--fields", kEveryType});
  ASSERT_EQ(r.code, 0) << r.err;
  // cmp exits with 0 only when the files are equal byte for byte. The single quotes hold as long
  // as the paths contain no apostrophe.
  const std::string cmp = "cmp '" + file + "' '" + Path("copy.bin") + "'";
  EXPECT_EQ(std::system(cmp.c_str()), 0);
}

TEST_F(SqlTest, WritesNothingWhenARowDoesNotFit) {
  const std::string file = EveryTypeFile();
  // c6 is NaN in the first row, so the query yields NULL, which the f4 field cannot take. The
  // message counts rows and columns from 1.
  const CliResult r = Run({"sql", "SELECT c6 FROM t", "t=" + file, "--fields", kEveryType, "-o",
                           Path("out.bin"), "--fields", "f4"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("sql: row 1, column 1 (c6): "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("was not written"), std::string::npos) << r.err;
  // A failed write must leave no file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(Path("out.bin")));
}

TEST_F(SqlTest, AFileChangedUnderAnOpenQueryIsAnError) {
  const std::string file = CountingFile(100000);
  // The query runs through the library, not through Run, because the file has to change between
  // two rows of one open query.
  sql::RecordDatabase db(cli::RecordFileOpener(dir.string() + "/"));
  db.Run("CREATE VIRTUAL TABLE t USING recedit(file='" + file + "', fields='u8,i8')");
  sql::QueryRows rows(db, "SELECT c1 FROM t");
  // The first row must be fetched before the file grows, so that the scan is already under way.
  // With 100000 records there is much left to read after it.
  ASSERT_TRUE(rows.Next());
  {
    // The block closes the stream, and so writes out its buffer, before the reading goes on. The
    // 16 bytes are one whole record, so the error cannot come from a partial one.
    std::ofstream more(file, std::ios::binary | std::ios::app);
    more << std::string(16, 'x');
  }
  // Reads on until Next() throws or the rows run out. In the second case EXPECT_THROW fails the
  // test.
  const auto drain = [&] {
    while (rows.Next()) {
    }
  };
  EXPECT_THROW(
      try { drain(); } catch (const sql::SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("changed on disk during the query"), std::string::npos)
            << e.what();
        // EXPECT_THROW checks only the type, so the message is checked in the handler and the
        // exception is thrown on for the macro to see.
        throw;
      },
      sql::SqlError);
}

// SQLite's own clients load the extension as a process.
class SqlExtensionTest : public SqlTest {
 protected:
  void SetUp() override {
#ifndef RECEDIT_SQLITE_EXTENSION
    // A skip in SetUp keeps the test's body from running, so no client is started without an
    // extension to load.
    GTEST_SKIP() << "the sanitizer builds make no extension: sanitized code loads only into "
                    "sanitized programs";
#endif
  }
  std::string Shell(const std::string& command) {
    // The command runs in the test's folder, so the scripts can name t.bin without a path. The
    // braces make 2>&1 cover the whole command, and error messages end up in the returned text.
    const std::string line = "cd '" + dir.string() + "' && { " + command + "; } 2>&1";
    std::string out;
    FILE* pipe = ::popen(line.c_str(), "r");
    char buffer[4096];
    // The output is read to its end before pclose waits for the process, which could otherwise
    // block on a full pipe.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    const int status = ::pclose(pipe);
    // WEXITSTATUS means something only when the process ended by itself, so WIFEXITED is tested
    // first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << out;
    return out;
  }
};

#ifndef RECEDIT_SQLITE_EXTENSION
// Lets the string literals below compile in builds without the extension. It has to come after the
// class above: defined earlier, it would remove the skip from SetUp.
#define RECEDIT_SQLITE_EXTENSION ""
#endif

TEST_F(SqlExtensionTest, TheSqliteShellLoadsIt) {
  EveryTypeFile();
  // The shell reads this script from standard input. The condition rowid < 2 keeps the first two
  // rows, in which c6 is NaN, so null, and then 0.1, so real.
  WriteFile(Path("q.sql"),
            ".load " RECEDIT_SQLITE_EXTENSION
            "\n"
            "CREATE VIRTUAL TABLE t USING recedit(file='t.bin', fields='" +
                std::string(kEveryType) +
                "');\n"
                ".mode tabs\n"
                "SELECT c1, c4, c9, hex(c10), c11, typeof(c6) FROM t WHERE rowid < 2;\n");
  EXPECT_EQ(Shell("sqlite3 < q.sql"),
            "-128\t18446744073709551615\tZo\xc3\xab \xc3\xbf\xc2\x80\t00FF80\t-12.34\tnull\n"
            "127\t9223372036854775808\t\t7F0001\t0.05\treal\n");
}

TEST_F(SqlExtensionTest, PythonsSqliteModuleLoadsIt) {
  EveryTypeFile();
  // Python's module refuses to load extensions until that is enabled on the connection, so the
  // order of these calls matters. The statement stands in double quotes because its own arguments
  // use single ones.
  WriteFile(Path("q.py"),
            "import sqlite3\n"
            "con = sqlite3.connect(':memory:')\n"
            "con.enable_load_extension(True)\n"
            "con.load_extension('" RECEDIT_SQLITE_EXTENSION
            "')\n"
            "con.execute(\"CREATE VIRTUAL TABLE t USING recedit(file='t.bin', fields='" +
                std::string(kEveryType) +
                "')\")\n"
                "for row in con.execute('SELECT c4, c6, c7, c9, c10 FROM t'):\n"
                "    print(repr(row))\n");
  // repr shows the type each value arrives with: NULL as None, a blob as bytes, and a u8 above the
  // signed range as a string, where the third row's 0 is an int. The f4 value 0.1 shows the digits
  // of the nearest 4-byte float once widened to a double, while the f8 one prints as 0.1.
  EXPECT_EQ(Shell("/usr/bin/python3 q.py"),
            "('18446744073709551615', None, -0.0, 'Zoë ÿ\\x80', b'\\x00\\xff\\x80')\n"
            "('9223372036854775808', 0.10000000149011612, 0.1, '', b'\\x7f\\x00\\x01')\n"
            "(0, -0.0, None, 'abc', b'\\x00\\x00\\x00')\n");
}

}  // namespace
}  // namespace recedit::testing
