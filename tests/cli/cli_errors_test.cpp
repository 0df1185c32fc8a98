/*
 * Runs the command-line tool on bad tables, wrong arguments and damaged or missing files, and
 * checks the exit code, the message and that output files stay as they were. In these tests
 * problems with data and files exit 1, and mistakes in the arguments exit 2. The parameterized
 * suites take a table of cases, whose names become test names. Some tests run input that is
 * accepted, to show where the limit lies or what the normal output is. The last part covers info
 * and how header items are found or chosen.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_support.h"
#include "field_codec.h"
#include "field_list.h"

namespace recedit::testing {
namespace {

using namespace std::string_literals;

// --- import: each problem with its line and field ------------------------------------------------

struct ImportCase {
  // Becomes the end of the test's name, where GoogleTest takes only letters, digits and
  // underscores.
  const char* name;
  // Given to the import on standard input.
  std::string table;
  // Adds --csv; otherwise the cells are separated by tabs.
  bool csv;
  const char* problem;  // the one line expected first on standard error, after "-:"
};

// All cases import into the layout s4,u1, a string of 4 bytes and a number of one.
class ImportProblemTest : public CliTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportProblemTest, IsReportedWithLineAndFieldAndNothingIsWritten) {
  const ImportCase& c = GetParam();
  // An output file from before shows whether a failed import touches it: its text must still be
  // there afterwards.
  WriteFile(Path("out.bin"), "old");
  std::vector<std::string> args = {"import", "-", "-o", Path("out.bin"), "--fields", "s4,u1"};
  if (c.csv) args.push_back("--csv");
  const CliResult r = Run(args, c.table);
  EXPECT_EQ(r.code, 1);
  // Compares the first line alone, as a line with the count may follow. The "-" names standard
  // input.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("-:") + c.problem);
  EXPECT_EQ(ReadFile(Path("out.bin")), "old");
  // No temporary file may be left beside the output either.
  EXPECT_EQ(OtherFiles(dir, {"out.bin"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    EachProblem, ImportProblemTest,
    ::testing::Values(
        ImportCase{"StringTooLong", "abcd\t1\nabcde\t1\n", false,
                   "2:1: a string of 5 bytes does not fit s4 (at most 4)"},
        ImportCase{"ValueTooLarge", "a\t1\nb\t2\nc\t256\n", false,
                   "3:2: 256 does not fit u1 (at most 255)"},
        ImportCase{"NotANumber", "a\tx1\n", false, "1:2: 'x1' is not a valid integer value"},
        ImportCase{"TooFewCells", "a\t1\nb\n", false, "2:2: 1 cells, but the layout has 2 fields"},
        ImportCase{"TooManyCells", "a\t1\t2\n", false, "1:3: 3 cells, but the layout has 2 fields"},
        ImportCase{"ZeroByte", std::string("a\0\t1\n", 5), false,
                   "1:1: a string cannot hold a zero byte (it would end the string)"},
        ImportCase{"StrayQuote", "a\"b,1\n", true,
                   "1:1: a quote in an unquoted field (quote the whole field and double its "
                   "quotes)"},
        ImportCase{"TextAfterQuote", "\"a\"b,1\n", true,
                   "1:1: text after the closing quote of a field"},
        ImportCase{"UnclosedQuote", "a,1\n\"b,1\n", true,
                   "2:1: a quoted field is not closed before the end of the table"},
        ImportCase{"LineOfAMultiLineRecord", "\"a\nb\",1\nc,300\n", true,
                   "3:2: 300 does not fit u1 (at most 255)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, ImportShowsTwentyProblemsThenTheirCount) {
  std::string table;
  // No line holds a number, so each of the 25 gives one problem.
  for (int i = 0; i < 25; ++i) table += "x\n";
  const CliResult r = Run({"import", "-", "-o", Path("out.bin"), "--fields", "u1"}, table);
  EXPECT_EQ(r.code, 1);
  std::vector<std::string> lines;
  // Collects the lines that end with a newline; the condition sets n to the end of the current
  // line and stops when there is none.
  for (std::size_t p = 0, n; (n = r.err.find('\n', p)) != std::string::npos; p = n + 1) {
    lines.push_back(r.err.substr(p, n - p));
  }
  // Twenty problems and the line with the count.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[19], "-:20:1: 'x' is not a valid integer value");
  // Counts all 25 problems, including the five that were not shown.
  EXPECT_EQ(lines[20], "recedit-cli: -: 25 problems; " + Path("out.bin") + " was not written");
  EXPECT_FALSE(std::filesystem::exists(Path("out.bin")));
}

TEST_F(CliTest, ImportTakesValuesAsTheEditorsCellRulesDo) {
  const CliResult r =
      Run({"import", "-", "-o", Path("out.bin"), "--fields", "u2"}, "0x10\n 1 2\n\n-0\n");
  ASSERT_EQ(r.code, 0) << r.err;
  // 0x10 is read as hexadecimal 16, the spaces in " 1 2" are dropped to give 12, and both the
  // empty line and -0 give 0.
  EXPECT_EQ(ReadFile(Path("out.bin")), FileBytes().U(16, 2).U(12, 2).U(0, 2).U(0, 2).data);
}

TEST_F(CliTest, ImportRefusesMoreRecordsThanTheRecordCountHolds) {
  std::string table;
  // One more than 65535, the largest count that the 16-bit record count can hold.
  for (int i = 0; i < 65536; ++i) table += "1\n";
  const CliResult r =
      Run({"import", "-", "-o", Path("out.bin"), "--fields", "u1", "--record-count"}, table);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("65536 records"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out.bin")));
  // The table came from standard input, so the folder has to be empty.
  EXPECT_EQ(OtherFiles(dir, {}), std::vector<std::string>{});
}

// --- usage errors
// ----------------------------------------------------------------------------------

struct UsageCase {
  // Becomes the end of the test's name.
  const char* name;
  // An argument "FILE" stands for the path of a file that exists.
  std::vector<std::string> args;
  const char* message;  // a part of the one line on standard error
};

class UsageErrorTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrorTest, ExitsWithTwoAndOneLine) {
  const UsageCase& c = GetParam();
  // The file can be read, so a refusal comes from the arguments and not from a missing file.
  WriteFile(Path("f.bin"), std::string(4, 'x'));
  std::vector<std::string> args = c.args;
  for (auto& a : args) {
    // Replaces whole arguments only; the path is not known when the table of cases is built.
    if (a == "FILE") a = Path("f.bin");
  }
  const CliResult r = Run(args);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  // One newline means one line: the message comes without a usage text after it.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Each case has one mistake that the expected part of the message names. Wrong field items are
// quoted back, down to the empty item between two commas. Several cases use options that exist but
// do not go together or do not belong to the command, such as --encoding with sort.
INSTANTIATE_TEST_SUITE_P(
    EachMistake, UsageErrorTest,
    ::testing::Values(
        UsageCase{"NoArguments", {}, "no command given"},
        UsageCase{"UnknownCommand", {"show", "FILE"}, "unknown command 'show'"},
        UsageCase{"UnknownOption",
                  {"info", "FILE", "--fields", "u1", "--fast"},
                  "unknown option '--fast'"},
        UsageCase{
            "MissingValue", {"export", "FILE", "--fields"}, "option '--fields' needs a value"},
        UsageCase{"MissingFile", {"export", "--fields", "u1"}, "export: FILE is missing"},
        UsageCase{"TwoFiles", {"info", "FILE", "FILE", "--fields", "u1"}, "unexpected argument"},
        UsageCase{"BadFieldLetter", {"info", "FILE", "--fields", "q4"}, "'q4' is not a field"},
        UsageCase{"UnsignedTooLong", {"info", "FILE", "--fields", "u9"}, "'u9' is not a field"},
        UsageCase{"StringOfNoBytes", {"info", "FILE", "--fields", "s0"}, "'s0' is not a field"},
        UsageCase{"EmptyFieldItem", {"info", "FILE", "--fields", "u1,,u2"}, "'' is not a field"},
        UsageCase{"SettingsWithItems",
                  {"info", "FILE", "--settings", "x", "--record-count"},
                  "--settings cannot be mixed"},
        UsageCase{"BadVersion", {"info", "FILE", "--file-version", "0.1"}, "is not MAJOR.MINOR"},
        UsageCase{
            "VersionWithoutMinor", {"info", "FILE", "--file-version", "3"}, "is not MAJOR.MINOR"},
        UsageCase{"IdTooLong", {"info", "FILE", "--id", std::string(33, 'i')}, "--id"},
        UsageCase{"ImportWithoutOutput", {"import", "FILE", "--fields", "u1"}, "give -o FILE"},
        UsageCase{"ImportWithoutFields", {"import", "FILE", "-o", "x"}, "give --fields"},
        UsageCase{"NoLayout", {"export", "FILE"}, "give the layout with --fields"},
        UsageCase{"FlagWithValue", {"info", "FILE", "--field-table=1"}, "takes no value"},
        UsageCase{"UnknownEncoding",
                  {"export", "FILE", "--fields", "u1", "--encoding", "ebcdic"},
                  "--encoding: 'ebcdic' is neither latin1 nor utf-8"},
        UsageCase{
            "EncodingOfARecordFile",
            {"sort", "FILE", "--fields", "u1", "--column", "1", "-o", "x", "--encoding", "latin1"},
            "--encoding belongs to export, import, diff and stats"},
        UsageCase{"DiffOfTwoStandardInputs",
                  {"diff", "-", "-", "--fields", "u1"},
                  "only one of A and B can be '-'"}),
    [](const auto& info) { return std::string(info.param.name); });

// A field type that is not one names the types in a line and what the letter takes.
struct TypeErrorCase {
  // The whole field list, made of one item.
  const char* item;
  const char* hint;  // nullptr: no letter known
};

class TypeErrorTest : public CliTest, public ::testing::WithParamInterface<TypeErrorCase> {};

TEST_P(TypeErrorTest, IsOneShortLine) {
  // f.bin is not created. The exit code is still 2 and not the 1 of a missing file, so the field
  // list is refused before the file is opened.
  const CliResult r = Run({"info", "f.bin", "--fields", GetParam().item});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("'" + std::string(GetParam().item) + "' is not a field"), std::string::npos);
  if (GetParam().hint) {
    EXPECT_NE(r.err.find(GetParam().hint), std::string::npos) << r.err;
  }
  // The list of types is expected in each case, also where the letter is unknown and no lengths
  // can be named.
  EXPECT_NE(r.err.find("sN uN iN uNbe iNbe fN fNbe xN"), std::string::npos) << r.err;
  // Keeps the message short. The size is in bytes, and the dash in a range such as 1–8 takes three
  // of them in UTF-8.
  EXPECT_LT(r.err.size(), 160u) << r.err;
}

// The lengths are those of the letter as written: i0be is answered with iNbe. No hint is looked
// for after q4, as q is no field letter.
INSTANTIATE_TEST_SUITE_P(Items, TypeErrorTest,
                         ::testing::Values(TypeErrorCase{"u9", "uN takes lengths 1\u20138"},
                                           TypeErrorCase{"f3", "fN takes lengths 4 or 8"},
                                           TypeErrorCase{"i0be", "iNbe takes lengths 1\u20138"},
                                           TypeErrorCase{"s0", "sN takes lengths 1\u201365534"},
                                           TypeErrorCase{"q4", nullptr}));

TEST_F(CliTest, HelpAndVersionPrintAndSucceed) {
  const CliResult help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  // The newline and the two spaces make sure that this is the command's own line in the list, not
  // a mention elsewhere.
  EXPECT_NE(help.out.find("\n  export FILE "), std::string::npos);
  const CliResult exportHelp = Run({"export", "--help"});
  EXPECT_EQ(exportHelp.code, 0);
  // rfind from position 0 can match only at the start, so this checks how the text begins.
  EXPECT_EQ(exportHelp.out.rfind("Usage: recedit-cli export FILE [OPTION]...\n", 0), 0u);
  const CliResult version = Run({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "recedit-cli 9.9.9\n");
}

TEST_F(CliTest, HelpListsEveryFieldLetterWithItsLengths) {
  const std::string help = Run({"--help"}).out;
  // Goes through the codecs themselves, so a codec that the help leaves out fails here.
  for (const FieldCodec* k : Codecs()) {
    const std::string letters = std::string(1, k->Letter()) + "N" + (k->BigEndian() ? "be" : "");
    // The space after the letters keeps uN from matching the line of uNbe.
    const std::size_t at = help.find("  " + letters + " ");
    ASSERT_NE(at, std::string::npos) << letters << " is missing from\n" << help;
    // Cuts out the one line, so that a meaning or length found in another codec's line does not
    // count.
    const std::string line = help.substr(at, help.find('\n', at) - at);
    EXPECT_NE(line.find(k->Meaning()), std::string::npos) << line;
    // Floats come in two lengths; the other types take a range that starts at 1.
    EXPECT_NE(line.find(k->Letter() == 'f' ? "N 4 or 8" : "N from 1 to "), std::string::npos)
        << line;
  }
}

// --- bad record files ---------------------------------------------------------------------------

TEST_F(CliTest, ExportOfAPartialRecordWritesNothing) {
  // Five bytes: two whole records of two bytes and one byte left over.
  WriteFile(Path("f.bin"), FileBytes().U(1, 2).U(2, 2).U(3, 1).data);
  WriteFile(Path("out.tsv"), "old");
  const CliResult r = Run({"export", Path("f.bin"), "--fields", "u2", "-o", Path("out.tsv")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("partial record (1 bytes after record 2)"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(Path("out.tsv")), "old");
  const CliResult toStdout = Run({"export", Path("f.bin"), "--fields", "u2"});
  EXPECT_EQ(toStdout.code, 1);
  // The two whole records are not printed either, so the size is checked before any output.
  EXPECT_EQ(toStdout.out, "");
}

// What the header items say against what the file holds, on the one line of the error.
TEST_F(CliTest, AFileTooShortForItsHeaderItemsNamesTheItemAndTheFilesSize) {
  // The count says 7 fields but one entry of 4 bytes follows, 6 bytes in all. Seven entries would
  // take 28 bytes after the 2-byte count, which is bytes 3 to 30.
  WriteFile(Path("f.bin"), FileBytes().U16(7).Field(300, FieldType::Asciiz).data);
  for (const char* command : {"info", "export"}) {
    const CliResult r = Run({command, Path("f.bin"), "--field-table"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "recedit-cli: Bad file: " + Path("f.bin") +
                         ": The field table says 7 fields, which take bytes 3 to 30, but the file "
                         "is 6 bytes long.\n");
  }
}

TEST_F(CliTest, ExportOfATabInTsvNamesTheCellAndWritesNothing) {
  std::string bytes;
  // 400,000 bytes of good records come first, so the bad cell turns up late. Output that was
  // written as the records are read would already have begun by then. The s suffix keeps the zero
  // bytes in the string.
  for (int i = 0; i < 100000; ++i) bytes += "ok\0\0"s;
  bytes += "a\tb\0"s;
  WriteFile(Path("f.bin"), bytes);
  // Both ways out are tried: a file must not appear, and standard output must stay empty.
  for (const bool toFile : {true, false}) {
    std::vector<std::string> args = {"export", Path("f.bin"), "--fields", "s4"};
    if (toFile) args.insert(args.end(), {"-o", Path("out.tsv")});
    const CliResult r = Run(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("record 100001, field 1 holds a tab, CR or LF"), std::string::npos);
    EXPECT_NE(r.err.find("--csv"), std::string::npos);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(Path("out.tsv")));
    // Leaves no temporary file behind, whichever way the export went.
    EXPECT_EQ(OtherFiles(dir, {"f.bin"}), std::vector<std::string>{});
  }
}

TEST_F(CliTest, MissingFilesDirectoriesAndPipesGiveOneLineAndExitOne) {
  std::filesystem::create_directory(Path("folder"));
  // Nothing writes to this pipe. Opening it for reading in the usual way would wait for a writer,
  // so a tool that did not refuse it would hang here.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  for (const std::string& name : {Path("missing.bin"), Path("folder"), Path("pipe")}) {
    for (const char* command : {"export", "info"}) {
      const CliResult r = Run({command, name, "--fields", "u1"});
      EXPECT_EQ(r.code, 1) << command << " " << name;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      // The one line has to name the path that failed.
      EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    }
  }
  // The same for the table that import reads; the output must not be created when the input fails.
  for (const std::string& name : {Path("missing.tsv"), Path("folder")}) {
    const CliResult r = Run({"import", name, "--fields", "u1", "-o", Path("out.bin")});
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(Path("out.bin")));
  }
}

TEST_F(CliTest, AFieldTableThatDiffersFromFieldsIsNamedWithBoth) {
  HeaderItems format;
  format.hasFieldTable = true;
  // A field table of s4,u2 and one record: "abc" with its closing zero byte, then 5 in two bytes.
  WriteFile(Path("f.bin"), (Header(format, {{4, FieldType::Asciiz}, {2, FieldType::Unsigned}}, 1)
                                .Text("abc")
                                .Zeros(1)
                                .U(5, 2))
                               .data);
  // With both options the file's table and the given list must agree; here the second field has 2
  // bytes in one and 4 in the other.
  const CliResult r = Run({"export", Path("f.bin"), "--field-table", "--fields", "s4,u4"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("the file's field table says s4,u2, but --fields says s4,u4"),
            std::string::npos)
      << r.err;
  // Without --fields the file's own table is enough to read the record.
  const CliResult same = Run({"export", Path("f.bin"), "--field-table"});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "abc\t5\n");
}

// --- info
// -----------------------------------------------------------------------------------------

TEST_F(CliTest, InfoOfACleanFileListsEveryItemAndExitsZero) {
  // The numbers 1, 2, 4, 8 and 16 in the cases below choose one header item each; 31 is their sum
  // and gives all five.
  const HeaderItems format = FormatNumber(31);
  const std::vector<FieldDesc> fields = {{4, FieldType::Asciiz}, {2, FieldType::Unsigned}};
  // Twelve zero bytes are two records of 4 + 2 bytes, which agrees with the count of 2 in the
  // header.
  WriteFile(Path("f.bin"), Header(format, fields, 2).Zeros(12).data);
  std::vector<std::string> args = {"info", Path("f.bin")};
  // Turns the header items into the options that announce them to the tool.
  const auto items = ItemArgs(format);
  args.insert(args.end(), items.begin(), items.end());
  const CliResult r = Run(args);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "file: " + Path("f.bin") +
                       "\nID: RECS\nversion: 2.3\nheader length: 14\nfields: 2 (the file's field "
                       "table)\n0: s4\n1: u2\nrecord count: 2\nrecords by size: 2\n");
}

struct InfoCase {
  const char* name;
  // The header items to announce, as a sum of 1, 2, 4, 8 and 16; 0 means no header.
  int formatNumber;
  // The whole file, header included.
  std::string bytes;
  // The start of the warning, straight after the file's path.
  const char* warning;
};

class InfoProblemTest : public CliTest, public ::testing::WithParamInterface<InfoCase> {};

// Warnings go to standard error, so that what info prints stays the file's facts.
TEST_P(InfoProblemTest, IsAWarningOnStandardErrorAndExitOne) {
  const InfoCase& c = GetParam();
  WriteFile(Path("f.bin"), c.bytes);
  std::vector<std::string> args = {"info", Path("f.bin"), "--fields", "u2"};
  const auto items = ItemArgs(FormatNumber(c.formatNumber));
  args.insert(args.end(), items.begin(), items.end());
  // Where the file has a field table, "--fields u2", the third and fourth arguments, is taken out
  // again, so that the layout comes from the file.
  if (FormatNumber(c.formatNumber).hasFieldTable) args.erase(args.begin() + 2, args.begin() + 4);
  const CliResult r = Run(args);
  // A warning changes the exit code although info still runs to its end.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("recedit-cli: warning: " + Path("f.bin") + ": " + c.warning),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
}

// Apart from NoFields, each file ends in u2 records. CountMismatch has a count of 3 before two
// records; PartialRecord has no header and 3 bytes, one more than a record; NoFields has a table
// that says 0 fields.
INSTANTIATE_TEST_SUITE_P(
    EachProblem, InfoProblemTest,
    ::testing::Values(
        InfoCase{"BadId", 1, FileBytes().Text("RECZ").U(1, 2).data, "bad ID"},
        InfoCase{"BadVersion", 2, FileBytes().U(2, 1).U(4, 1).U(1, 2).data, "bad Version"},
        InfoCase{"CountMismatch", 16, FileBytes().U16(3).U(1, 2).U(1, 2).data,
                 "bad Records Count: the header says 3, the file holds 2"},
        InfoCase{"PartialRecord", 0, FileBytes().U(1, 2).U(1, 1).data,
                 "partial record: 1 bytes after the last whole record (records have 2 bytes)"},
        InfoCase{"BadHeaderLength", 4, FileBytes().U16(9).U(1, 2).data, "bad Header Length"},
        InfoCase{"BadFieldType", 8, FileBytes().U16(1).Field(2, 7).U(1, 2).data, "bad Field Type"},
        InfoCase{"NoFields", 8, FileBytes().U16(0).data, "bad Fields Count"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a layout, info reports what the file itself says: the header items that read it with
// whole records, and the records they give.
struct InfoFitCase {
  // Becomes the end of the test's name.
  const char* name;
  std::string settingsId;  // the ID of the editor's settings file, when there is one
  std::string bytes;
  std::string fits;  // the lines after the file's
  // 1 when no header items fit, 0 otherwise.
  int code;
};

class InfoFitTest : public CliTest, public ::testing::WithParamInterface<InfoFitCase> {};

TEST_P(InfoFitTest, ListsTheHeaderItemsThatFit) {
  const InfoFitCase& c = GetParam();
  if (!c.settingsId.empty()) {
    // Builds a settings file of 49 bytes: the ID is filled with zeros to 33 bytes, and the five
    // bytes after it are zero.
    WriteFile(Path("Varnok.cfg"), "Varnok  "s + '\0' + "\x01\x00"s + c.settingsId +
                                      std::string(33 - c.settingsId.size(), '\0') +
                                      std::string(5, '\0'));
  }
  WriteFile(Path("f.bin"), c.bytes);
  const CliResult r = Run({"info", Path("f.bin")});
  EXPECT_EQ(r.code, c.code) << r.err;
  EXPECT_EQ(r.out, "file: " + Path("f.bin") + "\n" + c.fits);
  // Standard error has to be empty exactly when the exit code is 0.
  EXPECT_EQ(r.err.empty(), c.code == 0) << r.err;
}

// The first file has 24 bytes: 2 + 8 for the field table, 2 for the count and two records of 6.
// Read with a record count alone, its first two bytes also say 2, and the other 22 bytes make two
// records of 11. In the second file, after AB and a count of 1, one byte is left for the record.
// The third fits nothing and exits 1.
INSTANTIATE_TEST_SUITE_P(
    EachFile, InfoFitTest,
    ::testing::Values(
        InfoFitCase{"FieldTableAndRecordCount", "",
                    (Header({.id = "", .hasFieldTable = true, .hasRecordCount = true},
                            {{4, FieldType::Asciiz}, {2, FieldType::Unsigned}}, 2)
                         .Text("abc"s + '\0')
                         .U(5, 2)
                         .Text("de\0\0"s)
                         .U(6, 2))
                        .data,
                    "header items that fit: 3\n"
                    "--field-table --record-count: 12 header bytes, 2 records of 6 bytes "
                    "(s4,u2)\n"
                    "--record-count: 2 header bytes, 2 records of 11 bytes\n"
                    "--header-length: 2 header bytes, records of a length they do not give\n",
                    0},
        InfoFitCase{"TheSettingsId", "AB", FileBytes().Text("AB").U16(1).U(7, 1).data,
                    "header items that fit: 2\n"
                    "--id AB --record-count: 4 header bytes, 1 record of 1 byte\n"
                    "--id AB: 2 header bytes, records of a length they do not give\n",
                    0},
        InfoFitCase{"Nothing", "", "hello world", "header items that fit: none\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, TheEditorsSettingsFileChoosesTheItemsUnlessOthersAreGiven) {
  // The settings file beside the executable, as the editor writes it: ID "AB", record count.
  std::string settings =
      "Varnok  "s + '\0' + "\x01\x00"s + "AB"s + std::string(31, '\0') + "\x00\x00\x00\x00\x01"s;
  // Guards the literal above: 8 + 1 + 2 bytes, the ID in 33 and five more make 49.
  ASSERT_EQ(settings.size(), 49u);
  WriteFile(Path("Varnok.cfg"), settings);
  WriteFile(Path("f.bin"), FileBytes().Text("AB").U16(1).U(7, 1).data);
  // The ID and the count are skipped as header, which leaves the single record 7.
  EXPECT_EQ(Run({"export", Path("f.bin"), "--fields", "u1"}).out, "7\n");
  // Has the right size but not the content of a settings file. No header item applies then, and
  // the five bytes of f.bin come out as five records.
  WriteFile(Path("other.cfg"), std::string(49, 'x'));
  const CliResult other =
      Run({"export", Path("f.bin"), "--fields", "u1", "--settings", Path("other.cfg")});
  EXPECT_EQ(other.out, "65\n66\n1\n0\n7\n");
  // Items on the command line replace those of the settings file as a whole: with --id alone the
  // two count bytes are read as the records 1 and 0.
  EXPECT_EQ(Run({"export", Path("f.bin"), "--fields", "u1", "--id", "AB"}).out, "1\n0\n7\n");
}

}  // namespace
}  // namespace recedit::testing
