/*
 * Checks the text form of a record layout in both directions. ParseLayoutText turns lines into a
 * header size and a list of fields, LayoutText writes them back, and WriteLayoutFile and
 * ReadTextFile carry that text to and from disk. Much of the checking is by round trip: what is
 * written must parse to an equal layout. Bad input must throw an Exception, and the parser's
 * messages are compared in full, including the file name and line they start with.
 */
#include "layout_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "block_file.h"
#include "display_format.h"
#include "exception.h"
#include "formatted_codec.h"
#include "temp_dir.h"

namespace recedit {
namespace {

TEST(LayoutFile, ReadsHeaderNamesTypesAndComments) {
  // Besides plain fields, the text has a comment line, a comment after a value, an empty line, a
  // line ending in CRLF, a type without a name, and a last line without a line end.
  const RecordLayoutSpec layout = ParseLayoutText(
      "# the shop's item table\n"
      "header 16          # bytes before the first record\n"
      "name     s24\n"
      "price    u4\n"
      "\n"
      "weight   f4\r\n"
      "flags    x2\n"
      "pos.x    i2be\n"
      "u4\n"
      "items[0]|b@3 f8be",
      "items.layout");
  EXPECT_EQ(layout.headerBytes, 16u);
  // The letter gives the type and the number its size in bytes, and "be" selects the big-endian
  // type: "i2be" is a SignedBE of 2 bytes. A line holding just a type gives a field with an empty
  // name.
  const std::vector<FieldDesc> expected = {
      {24, FieldType::Asciiz, "name"},        {4, FieldType::Unsigned, "price"},
      {4, FieldType::Float, "weight"},        {2, FieldType::Hex, "flags"},
      {2, FieldType::SignedBE, "pos.x"},      {4, FieldType::Unsigned, ""},
      {8, FieldType::FloatBE, "items[0]|b@3"}};
  EXPECT_EQ(layout.fields, expected);
}

TEST(LayoutFile, WritesWhatItReadsBack) {
  const RecordLayoutSpec layout{16,
                                {{24, FieldType::Asciiz, "name"},
                                 {4, FieldType::Unsigned, "price"},
                                 {2, FieldType::UnsignedBE, ""}}};
  const std::string text = LayoutText(layout);
  // Names are padded to the longest, "price", and the unnamed field gets blanks in that column so
  // that its type lines up with the others.
  EXPECT_EQ(text, "header 16\nname  s24\nprice u4\n      u2be\n");
  EXPECT_EQ(ParseLayoutText(text, "x"), layout);
  // A header of 0 bytes gets no line, and without names there is no column to pad.
  EXPECT_EQ(LayoutText({0, {{1, FieldType::Hex}}}), "x1\n");
}

// Display formats follow the type on the field's line and are written back as read.
TEST(LayoutFile, DisplayFormatsRoundTripUnchanged) {
  // Already spaced as LayoutText writes it, with names padded to the 7 letters of "created";
  // otherwise the comparison of the texts below could not hold.
  const std::string text =
      "created u4 time\n"
      "price   i4 scale 2\n"
      "mode    u1 enum off=0 on=1 auto=2\n"
      "crc     u4be hex\n"
      "stamp   u8 filetime\n"
      "day     u2 dosdate\n"
      "name    s8\n"
      "        u2 dostime\n";
  const RecordLayoutSpec layout = ParseLayoutText(text, "x");
  ASSERT_EQ(layout.fields.size(), 8u);
  // Stops the test before the next line dereferences a null format.
  ASSERT_TRUE(layout.fields[0].format);
  EXPECT_EQ(layout.fields[0].format->Format().kind, DisplayKind::Time);
  EXPECT_EQ(layout.fields[1].format->Format().scale, 2);
  EXPECT_EQ(layout.fields[2].format->Format().labels.size(), 3u);
  // A field without a display format holds a null pointer, so code that reads formats has to test
  // for it.
  EXPECT_EQ(layout.fields[6].format, nullptr);
  EXPECT_EQ(layout.fields[7].name, "");
  EXPECT_EQ(LayoutText(layout), text);
  EXPECT_EQ(ParseLayoutText(LayoutText(layout), "x"), layout);
  // The same fields without formats are another layout.
  EXPECT_FALSE(ParseLayoutText("created u4\n", "x") == ParseLayoutText("created u4 time\n", "x"));
}

TEST(LayoutFile, AFormatTheFieldCannotHaveIsRefusedWithItsLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"a s4 hex\n", "x:1: s4 hex: a display format needs an integer field"},
      {"a f4 time\n", "x:1: f4 time: a display format needs an integer field"},
      {"a u4\nb u4 filetime\n", "x:2: u4 filetime: filetime needs 8 bytes"},
      {"a u2 scale 40\n",
       "x:1: u2 scale: \"scale\" takes one number of digits after the point, 1 to 19"},
      {"u1 enum on\n",
       "x:1: u1 enum: bad label \"on\": a label is name=number, the name not starting with a "
       "digit, sign or #"},
  };
  for (const auto& [text, message] : cases) {
    try {
      (void)ParseLayoutText(text, "x");
      // Records the failure and goes on, so one accepted text does not hide the results of the
      // remaining cases.
      ADD_FAILURE() << text;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

TEST(LayoutFile, AFieldNamedHeaderIsAField) {
  // A type after the word makes it a field's name, while a number, as in "header 16", makes it the
  // header line.
  const RecordLayoutSpec layout = ParseLayoutText("header s4\n", "x");
  EXPECT_EQ(layout.headerBytes, 0u);
  EXPECT_EQ(layout.fields, (std::vector<FieldDesc>{{4, FieldType::Asciiz, "header"}}));
}

TEST(LayoutFile, RefusesAFieldWithoutLetters) {
  // A size of 0 has no type text that could be read back; the parser refuses "s0" in the same way.
  EXPECT_THROW((void)LayoutText({0, {{0, FieldType::Unsigned}}}), Exception);
}

// One layout text and the complete message expected for it. Both are C strings, so a case cannot
// contain a zero byte.
struct BadLayout {
  const char* text;
  const char* message;
};

class LayoutFileErrors : public ::testing::TestWithParam<BadLayout> {};

TEST_P(LayoutFileErrors, NameTheFileAndLine) {
  try {
    (void)ParseLayoutText(GetParam().text, "items.layout");
    FAIL() << "no error";
  } catch (const Exception& e) {
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutFileErrors,
    ::testing::Values(
        BadLayout{"# items\nname s24\nprice u4\nweight u3x\n",
                  "items.layout:4: unknown type \"u3x\""},
        BadLayout{"a u4\na u2\n", "items.layout:2: the name \"a\" is used twice"},
        BadLayout{
            "a\x01\x1b[2J u4\n",
            "items.layout:1: bad name \"a\\x01\\x1B[2J\": a name is one word, without control "
            "characters"},
        BadLayout{"a u4\nheader 16\n", "items.layout:2: \"header\" comes before the first field"},
        BadLayout{"header -1\na u4\n",
                  "items.layout:1: header -1: the header is a number of bytes from 0 to 16777216"},
        BadLayout{
            "a u4 b\n",
            "items.layout:1: a line holds a name and a type, but this one goes on with \"b\""},
        BadLayout{"f f3\n", "items.layout:1: unknown type \"f3\""},
        BadLayout{"s0\n", "items.layout:1: unknown type \"s0\""},
        BadLayout{"# nothing\nheader 4\n", "items.layout: the layout has no fields"},
        // What the file holds shows in the message with its control bytes as \xNN.
        BadLayout{"a \x0b\x1b[2J\n", "items.layout:1: unknown type \"\\x0B\\x1B[2J\""},
        BadLayout{"header 1\x07\na u4\n",
                  "items.layout:1: header 1\\x07: the header is a number of bytes from 0 to "
                  "16777216"},
        BadLayout{"a u4 \x1b]0;x\x07\n",
                  "items.layout:1: a line holds a name and a type, but this one goes on with "
                  "\"\\x1B]0;x\\x07\""}));

// Any name a C compiler gives a member is a name, so that a header's layout reads back.
TEST(LayoutFile, NamesAreWordsOfAnyPrintableBytes) {
  // The escaped bytes are two accented letters in UTF-8. Bytes from 0x80 up are accepted in a
  // name, in contrast to the control bytes refused above.
  const RecordLayoutSpec layout =
      ParseLayoutText("a$b u4\n\xc3\xa9t\xc3\xa9 s3\na-b|c[0] x1\n", "n");
  ASSERT_EQ(layout.fields.size(), 3u);
  EXPECT_EQ(layout.fields[0].name, "a$b");
  EXPECT_EQ(layout.fields[1].name, "\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(layout.fields[2].name, "a-b|c[0]");
  // Accepting such names is not enough; LayoutText must also write them so that they parse to the
  // same fields.
  EXPECT_EQ(ParseLayoutText(LayoutText(layout), "n"), layout);
}

TEST(LayoutFile, ControlBytesOfTheFileNameShowAsHex) {
  try {
    (void)ParseLayoutText("a u3x\n", std::string("a\0b\n.layout", 11));
    FAIL() << "no error";
  } catch (const Exception& e) {
    // The name is 11 bytes long with a zero as its second. Unescaped, that zero would end the C
    // string from what() after "a", and the line feed would split the message.
    EXPECT_STREQ(e.what(), "a\\x00b\\x0A.layout:1: unknown type \"u3x\"");
  }
}

TEST(LayoutFile, OnlyRegularFilesAreRead) {
  testing::TempDir dir("layout-file-kinds");
  const std::string fifo = (dir.path / "fifo.layout").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO without a writer for reading would normally wait, and /dev/zero has no end, so
  // both must be refused before any reading starts.
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    try {
      (void)ReadTextFile(path);
      ADD_FAILURE() << path << " was read";
    } catch (const Exception& e) {
      // The right side is a std::string, so this compares text although what() returns a pointer.
      EXPECT_EQ(e.what(),
                path + ": not a regular file (a device, FIFO or socket), so it is not read");
    }
  }
}

TEST(LayoutFile, WritesAndReadsAFile) {
  testing::TempDir dir("layout-file");
  const std::string path = (dir.path / "items.layout").string();
  const RecordLayoutSpec layout{4, {{8, FieldType::Float, "w"}}};
  WriteLayoutFile(path, layout);
  // The path serves as the file to read and as the name that parse errors would show.
  EXPECT_EQ(ParseLayoutText(ReadTextFile(path), path), layout);
  EXPECT_THROW((void)ReadTextFile((dir.path / "missing").string()), Exception);
  // A directory is refused with an exception as well, rather than read as an empty layout.
  EXPECT_THROW((void)ReadTextFile(dir.path.string()), Exception);
}

}  // namespace
}  // namespace recedit
