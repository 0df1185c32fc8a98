/*
 * Checks how a record layout, read from a layout text or a C header, changes the open table and
 * the files opened and saved after it. Answers to dialogs are queued on the platform before a
 * command runs, and the dialogs, questions and messages it recorded are compared afterwards. An
 * applied layout stays in force, so a later Open reads its file through it, which is why tests
 * load the layout first. The command-line tests instead set a startup layout on the form and let
 * OpenStartupFile read it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "column_conversion.h"
#include "field_desc_print.h"
#include "record_file_support.h"
#include "row_column_commands.h"

namespace recedit::testing {
namespace {

class LayoutTest : public RecordFileTest {
 protected:
  // Queues the path for the file dialog, then runs the command that asks for it. The load ends
  // within this call, so answers to later dialogs have to be queued before it.
  void LoadLayout(const std::string& path) {
    platform.fileDialogAnswers = {path};
    form->layouts.LoadChosen();
  }
};

TEST_F(LayoutTest, LoadLayoutConvertsTheColumnsAndNamesThem) {
  SetLayout({{8, FieldType::Asciiz}, {8, FieldType::Asciiz}, {8, FieldType::Asciiz}}, 2);
  SetRow(1, {"12", "abc", "x"});
  SetRow(2, {"7", "de", "y"});
  // The comment line and the double blank have to be accepted by the parser. The header size
  // counts only for files, as the table here was typed.
  WriteFile(Path("items.layout"), "# items\nheader 4\nprice u4\nname  s8\n");
  LoadLayout(Path("items.layout"));
  EXPECT_EQ(platform.fileDialogsShown, std::vector<std::string>{"open layout:"});
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  const std::vector<FieldDesc> expected = {{4, FieldType::Unsigned, "price"},
                                           {8, FieldType::Asciiz, "name"}};
  EXPECT_EQ(form->document.Fields(), expected);
  // The layout has two fields for three columns, so the third column goes, and no message says so.
  EXPECT_EQ(DataCols(), 2);
  EXPECT_EQ(Row(1), (std::vector<std::string>{"12", "abc"}));
  // Column comes first, so 1,0 is the heading of column 1. The name is added only to the shown
  // text; CellText stays without it.
  EXPECT_EQ(form->grid.ShownText(1, 0), form->grid.CellText(1, 0) + " price");
  EXPECT_EQ(form->grid.ShownText(1, 1), "12");
  EXPECT_EQ(platform.status[0], "Layout is loaded");
  form->status.ShowSelectedCell(2, 1);
  EXPECT_EQ(platform.status[1], "1:0 ASCIIZ string 8 byte(s) name");
  ASSERT_TRUE(form->layouts.applied);
  EXPECT_EQ(form->layouts.applied->spec.headerBytes, 4u);

  // One step: undo gives the table back as it was.
  form->history.Undo();
  EXPECT_EQ(DataCols(), 3);
  // Undo takes the name away along with the type, as this expected field has none.
  EXPECT_EQ(form->document.Fields()[0], (FieldDesc{8, FieldType::Asciiz}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"12", "abc", "x"}));
}

TEST_F(LayoutTest, ColumnTypeKeepsTheNameAndAnInsertedColumnHasNone) {
  WriteFile(Path("items.layout"), "price u4\nname s8\n");
  LoadLayout(Path("items.layout"));
  (void)ConvertColumns(form->document, 1, 1, FieldType::Hex, 4, form->runner.Asker());
  // Commands count columns from 1 while Fields() is indexed from 0, so column 1 is entry 0.
  EXPECT_EQ(form->document.Fields()[0], (FieldDesc{4, FieldType::Hex, "price"}));
  (void)InsertColumns(form->document, 1, 1);
  // The new column goes in front of column 1 and pushes "price" to entry 1; names travel with
  // their columns.
  EXPECT_EQ(form->document.Fields()[0].name, "");
  EXPECT_EQ(form->document.Fields()[1].name, "price");
}

TEST_F(LayoutTest, AConversionAnsweredNoLeavesTheTableAsItWas) {
  SetLayout({{8, FieldType::Asciiz}}, 1);
  SetRow(1, {"abc"});
  WriteFile(Path("n.layout"), "n u4\n");
  // "abc" is no number, so the conversion to u4 has to ask, and one No gives up the whole load.
  platform.answers = {Answer::No};
  LoadLayout(Path("n.layout"));
  EXPECT_EQ(platform.questions,
            std::vector<std::string>{
                "Can't convert ASCIIZ string to Unsigned integer.\r\nThe data will be lost. To "
                "continue?"});
  EXPECT_EQ(form->document.Fields(), (std::vector<FieldDesc>{{8, FieldType::Asciiz}}));
  // Nothing may stay applied after a refusal, or the next file opened would be read by a layout
  // the table does not have.
  EXPECT_FALSE(form->layouts.applied);
}

TEST_F(LayoutTest, ABadLayoutIsReportedAndChangesNothing) {
  SetLayout({{8, FieldType::Asciiz}}, 1);
  // The first line is valid and the second is not: a layout takes effect as a whole or not at all.
  WriteFile(Path("bad.layout"), "a u4\nb u3x\n");
  LoadLayout(Path("bad.layout"));
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{Path("bad.layout") + ":2: unknown type \"u3x\""});
  EXPECT_EQ(form->document.Fields(), (std::vector<FieldDesc>{{8, FieldType::Asciiz}}));
  // No undo step may be left behind by a load that changed nothing.
  EXPECT_NE(form->document.UndoName(), "layout");
}

TEST_F(LayoutTest, AHeaderlessFileKeepsItsHeaderAndLeftoverBytes) {
  WriteFile(Path("items.layout"), "header 16\nprice u4\nname s4\n");
  LoadLayout(Path("items.layout"));
  FileBytes bytes;
  // The 16 header bytes are followed by two 8-byte records and 3 bytes more: 19 = 2 * 8 + 3, the
  // figures in the message below.
  bytes.Text("HEADER0123456789")
      .U(7, 4)
      .Text("abc")
      .Zeros(1)
      .U(8, 4)
      .Text("wxyz")
      .Text("\x01\x02\x03");
  WriteFile(Path("items.bin"), bytes.data);
  platform.answers = {Answer::No};  // the layout changed the table
  Open(Path("items.bin"));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                "items.bin: 19 bytes after the 16 header bytes are not a whole "
                                "number of 8-byte records (2 records and 3 bytes left)."});
  EXPECT_EQ(DataRows(), 2);
  EXPECT_EQ(Row(1), (std::vector<std::string>{"7", "abc"}));
  // "wxyz" fills its 4-byte field with no closing zero and is still read whole.
  EXPECT_EQ(Row(2), (std::vector<std::string>{"8", "wxyz"}));
  EXPECT_EQ(form->document.Fields()[1].name, "name");
  EXPECT_EQ(platform.status[0], "Data is loaded");
  EXPECT_FALSE(form->document.Modified());

  // With the file gone first, the comparison can pass only on bytes that Save wrote, the header
  // and the 3 leftover bytes among them.
  std::filesystem::remove(Path("items.bin"));
  form->files.Save();
  EXPECT_EQ(ReadFile(Path("items.bin")), bytes.data);
}

TEST_F(LayoutTest, AFileWithItsOwnFieldTableKeepsItsTypes) {
  form->settings.format = {.id = "", .hasFieldTable = true};
  // The table is a 2-byte field count and then one entry for each field; the single record of 5
  // and "ab" follows.
  WriteFile(Path("same.bin"), FileBytes()
                                  .U16(2)
                                  .Field(4, FieldType::Unsigned)
                                  .Field(4, FieldType::Asciiz)
                                  .U(5, 4)
                                  .Text("ab")
                                  .Zeros(2)
                                  .data);
  // One 2-byte field here, against two fields and 8 bytes in the layout.
  WriteFile(Path("other.bin"), FileBytes().U16(1).Field(2, FieldType::Unsigned).U(5, 2).data);
  WriteFile(Path("items.layout"), "price u4\nname s4\n");
  LoadLayout(Path("items.layout"));

  platform.answers = {Answer::No};  // the layout changed the table
  Open(Path("same.bin"));
  // The types agree with the layout, so the file's fields take its names.
  EXPECT_EQ(form->document.Fields(), (std::vector<FieldDesc>{{4, FieldType::Unsigned, "price"},
                                                             {4, FieldType::Asciiz, "name"}}));
  EXPECT_EQ(platform.status[0], "Data is loaded");

  Open(Path("other.bin"));
  // The file's own table wins when the two differ, and the names are dropped, since they would
  // label the wrong bytes.
  EXPECT_EQ(form->document.Fields(), (std::vector<FieldDesc>{{2, FieldType::Unsigned}}));
  EXPECT_EQ(platform.status[0],
            "Data is loaded; its own field table (1 fields of 2 bytes) differs from the layout "
            "(2 fields of 8 bytes), so the file's fields are used without names");
}

TEST_F(LayoutTest, SaveLayoutWritesTheColumns) {
  SetLayout({{4, FieldType::Unsigned}, {2, FieldType::SignedBE}}, 1);
  SetFieldDesc(form->document, 0, {4, FieldType::Unsigned, "count"});
  platform.fileDialogAnswers = {Path("out.layout")};
  form->layouts.SaveChosen();
  EXPECT_EQ(platform.fileDialogsShown, std::vector<std::string>{"save layout:"});
  // The unnamed field is written with blanks in place of a name, five for the width of "count" and
  // one as separator, so the types line up.
  EXPECT_EQ(ReadFile(Path("out.layout")), "count u4\n      i2be\n");
  EXPECT_EQ(platform.status[0], "Layout is saved");
}

// A C program's records, its header as the layout: the values it wrote, saved back byte for byte.
TEST_F(LayoutTest, OpensWhatACProgramWroteWithItsHeader) {
  WriteFile(Path("rec.h"),
            "#include <stdint.h>\n"
            "struct pos { short x, y; };\n"
            "struct rec { char name[6]; uint8_t id[2]; struct pos pos; double d; float f[2];\n"
            "  unsigned a : 3, b : 5; long long big; enum { LOW, HIGH = 200 } level; };\n");
  // memset clears the padding as well, so the padding columns can be expected to read as zeros.
  // "alpha" and its closing zero fill name[6] exactly.
  WriteFile(Path("w.c"),
            "#include <stdio.h>\n#include <string.h>\n#include \"rec.h\"\n"
            "int main(int argc, char** argv) {\n"
            "  FILE* f = fopen(argv[1], \"wb\");\n"
            "  for (int i = 0; i < 2; ++i) {\n"
            "    struct rec r; memset(&r, 0, sizeof r);\n"
            "    strcpy(r.name, i ? \"beta\" : \"alpha\"); r.id[0] = 0xAB; r.id[1] = i;\n"
            "    r.pos.x = -3 * i; r.pos.y = 9; r.d = 0.5 + i; r.f[0] = -1.25f; r.f[1] = 1e30f;\n"
            "    r.a = 5; r.b = 17; r.big = -123456789012LL; r.level = HIGH;\n"
            "    fwrite(&r, sizeof r, 1, f);\n"
            "  }\n"
            "  return fclose(f) != 0;\n"
            "}\n");
  // The quotes keep a path with blanks in one piece, and && runs the program only after a
  // successful build, so a result of 0 means that both steps worked.
  const std::string build = "gcc -std=c11 -o '" + Path("w") + "' '" + Path("w.c") + "' && '" +
                            Path("w") + "' '" + Path("rec.bin") + "'";
  ASSERT_EQ(std::system(build.c_str()), 0);
  CHeaderOptions options;
  // The header declares pos as well as rec, so the struct is named here.
  options.structName = "rec";
  ASSERT_TRUE(form->files.OpenWithLayout(Path("rec.bin"), Path("rec.h"), options));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  std::vector<std::string> names;
  for (const FieldDesc& f : form->document.Fields()) names.push_back(f.name);
  // Offsets follow from alignment: pos ends at 12 and d needs 16, giving _pad@12; the bit fields
  // take 32 to 35 and big needs 40, giving _pad@36; level ends at 52 and the struct's size rounds
  // up to 56, giving _pad@52. This holds where double and long long are aligned to 8 bytes.
  EXPECT_EQ(names, (std::vector<std::string>{"name", "id", "pos.x", "pos.y", "_pad@12", "d", "f[0]",
                                             "f[1]", "a|b", "_pad@36", "big", "level", "_pad@52"}));
  // Both bit fields share one column holding their whole unit: a = 5 in the low three bits and b =
  // 17 above them make 5 + 136 = 141. The shift binds before the |.
  EXPECT_EQ(Row(1), (std::vector<std::string>{"alpha", "AB00", "0", "9", "00000000", "0.5", "-1.25",
                                              "1e+30", std::to_string(5 | 17 << 3), "00000000",
                                              "-123456789012", "200", "00000000"}));
  EXPECT_EQ(Row(2)[0], "beta");
  EXPECT_EQ(Row(2)[2], "-3");
  EXPECT_EQ(Row(2)[5], "1.5");
  // The bytes are read before the file is removed, as Save then has to write it anew.
  const std::string original = ReadFile(Path("rec.bin"));
  std::filesystem::remove(Path("rec.bin"));
  form->files.Save();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(Path("rec.bin")), original);
}

TEST_F(LayoutTest, AHeaderOfSeveralStructsAsksWhichOne) {
  WriteFile(Path("two.h"), "struct a { int x; };\nstruct b { short y; };\n");
  platform.cHeaderOptionAnswers = {CHeaderOptionTexts{"x86_64-linux-gnu", false, "", ""}};
  // Choices count from 0, so 1 picks struct b, whose only field is y.
  platform.choiceAnswers = {1};
  LoadLayout(Path("two.h"));
  EXPECT_EQ(platform.choicesShown, std::vector<std::string>{"Struct:"});
  EXPECT_EQ(form->document.Fields(), (std::vector<FieldDesc>{{2, FieldType::Signed, "y"}}));
}

// The options dialog's include folders and definitions reach the header; a bad definition is
// said and the dialog comes back; the header is read behind the progress dialog.
TEST_F(LayoutTest, ACHeaderTakesTheOptionsOfTheDialog) {
  std::filesystem::create_directory(Path("inc"));
  WriteFile(Path("inc/part.h"), "#include <time.h>\nstruct part { WIDTH_T w; time_t t; };\n");
  WriteFile(Path("rec.h"), "#include \"part.h\"\nstruct rec { struct part p; };\n");
  SetLayout({{16, FieldType::Hex}}, 1);
  // A macro name can't start with a digit, so "1x" fails and the second entry answers the dialog
  // when it returns. That one also lists a folder that doesn't exist, which must not stop the
  // search from reaching inc.
  platform.cHeaderOptionAnswers = {
      CHeaderOptionTexts{"", false, Path("inc"), "1x"},
      CHeaderOptionTexts{"x86_64-linux-gnu", true, Path("nowhere") + ":" + Path("inc"),
                         "WIDTH_T=short UNUSED"}};
  LoadLayout(Path("rec.h"));
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{"-D 1x: give a macro name, then =VALUE if it has one"});
  ASSERT_EQ(platform.cHeaderOptionsShown.size(), 2u);
  // The dialog comes back with the texts typed before, not empty.
  EXPECT_EQ(platform.cHeaderOptionsShown[1].includeDirs, Path("inc"));
  EXPECT_EQ(platform.progressTitles,
            (std::vector<std::string>{"Loading layout: " + Path("rec.h"),
                                      "Loading layout: " + Path("rec.h"), "Converting: Layout"}));
  // WIDTH_T is defined as short, so p.w takes 2 bytes; the 8-byte time_t starts at 8, which leaves
  // 6 bytes of padding. Both numbers are big-endian because the dialog asked for it.
  EXPECT_EQ(form->document.Fields(), (std::vector<FieldDesc>{{2, FieldType::SignedBE, "p.w"},
                                                             {6, FieldType::Hex, "_pad@2"},
                                                             {8, FieldType::SignedBE, "p.t"}}));
  // The same header again starts from what was chosen.
  platform.fileDialogAnswers = {Path("rec.h")};
  // Cancelling is enough here, since the dialog records its starting texts when it is shown.
  platform.cHeaderOptionAnswers = {std::nullopt};
  form->layouts.LoadChosen();
  EXPECT_EQ(platform.cHeaderOptionsShown.back().defines, "WIDTH_T=short UNUSED");
  EXPECT_EQ(platform.cHeaderOptionsShown.back().includeDirs, Path("nowhere") + ":" + Path("inc"));
  EXPECT_TRUE(platform.cHeaderOptionsShown.back().bigEndian);
}

TEST_F(LayoutTest, LoadingACHeaderCanBeCancelled) {
  WriteFile(Path("rec.h"), "struct rec { short w; };\n");
  SetLayout({{2, FieldType::Hex}}, 1);
  platform.cHeaderOptionAnswers = {CHeaderOptionTexts{"x86_64-linux-gnu", false, "", ""}};
  // The cancel comes at the first progress report. It ends the load without a message and leaves
  // the table alone.
  platform.cancelAtReport = 1;
  LoadLayout(Path("rec.h"));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(form->document.Fields(), (std::vector<FieldDesc>{{2, FieldType::Hex}}));
}

// A header that includes a FIFO or a device is refused at once with the path, the table as it was.
TEST_F(LayoutTest, AHeaderIncludingAFifoOrADeviceIsRefused) {
  // Opening a FIFO to read waits for a writer, and /dev/zero has no end, so reading either would
  // hang the test.
  ASSERT_EQ(::mkfifo(Path("fifo.h").c_str(), 0600), 0);
  WriteFile(Path("waits.h"), "#include \"fifo.h\"\nstruct w { short a; };\n");
  // The struct is complete before the #include, yet the header is still refused as a whole.
  WriteFile(Path("zero.h"), "struct z { short a; };\n#include \"/dev/zero\"\n");
  SetLayout({{2, FieldType::Hex}}, 1);
  for (const char* header : {"waits.h", "zero.h"}) {
    platform.cHeaderOptionAnswers = {CHeaderOptionTexts{"x86_64-linux-gnu", false, "", ""}};
    LoadLayout(Path(header));
  }
  // Messages of both loads gather in one list, in the order of the loop.
  EXPECT_EQ(
      MessageTexts(),
      (std::vector<std::string>{
          Path("waits.h") + ":1: " + Path("fifo.h") +
              ": not a regular file (a device, FIFO or socket), so it is not read",
          Path("zero.h") +
              ":2: /dev/zero: not a regular file (a device, FIFO or socket), so it is not read"}));
  EXPECT_EQ(form->document.Fields(), (std::vector<FieldDesc>{{2, FieldType::Hex}}));
}

TEST_F(LayoutTest, TheCommandLineLayoutOpensItsFile) {
  WriteFile(Path("items.layout"), "header 2\nv u2\n");
  WriteFile(Path("items.bin"), FileBytes().Text("HH").U(300, 2).U(7, 2).data);
  Start({Path("items.bin")});
  // Only the path is given; the header size and the field come from reading the layout in
  // OpenStartupFile, so this has to be set before that call.
  form->layouts.startup = AppliedLayout{Path("items.layout"), {}, {}};
  form->OpenStartupFile();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(form->document.Fields(), (std::vector<FieldDesc>{{2, FieldType::Unsigned, "v"}}));
  EXPECT_EQ(DataRows(), 2);
  EXPECT_EQ(Row(1), std::vector<std::string>{"300"});
  EXPECT_EQ(form->document.LeadingBytes(), "HH");
}

// A command-line layout that cannot be read opens nothing: read without it, the file would show
// as garbage.
TEST_F(LayoutTest, ACommandLineLayoutThatCannotBeReadLeavesTheFileUnopened) {
  WriteFile(Path("bad.layout"), "v u2\nw u9\n");
  WriteFile(Path("items.bin"), FileBytes().U(300, 2).U(7, 2).U(9, 1).data);
  Start({Path("items.bin")});
  // Taken before the startup call, to show afterwards that the bad layout left the fields alone.
  const std::vector<FieldDesc> fields = form->document.Fields();
  form->layouts.startup = AppliedLayout{Path("bad.layout"), {}, {}};
  form->OpenStartupFile();
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{Path("bad.layout") + ":2: unknown type \"u9\""});
  EXPECT_EQ(form->document.FileName(), "");
  EXPECT_EQ(form->document.Fields(), fields);
  // These are the five empty rows of the table the window already had, not rows of the file.
  EXPECT_EQ(DataRows(), 5);
  EXPECT_EQ(Row(1), std::vector<std::string>(5, ""));
  EXPECT_FALSE(form->layouts.applied);
  EXPECT_EQ(platform.title, "Binary record editor");
}

}  // namespace
}  // namespace recedit::testing
