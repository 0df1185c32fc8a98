// Random sequences of every command on a small table, then undo all of them and redo all of
// them: the table must come back exactly, texts beyond its edges included. And the same commands
// on a table whose rows are an opened file's records, many more than the row cache holds, must
// give what they give on a table that holds the same texts as its own.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cell_commands.h"
#include "clipboard_exchange.h"
#include "column_conversion.h"
#include "document.h"
#include "exception.h"
#include "field_desc_print.h"
#include "opened_table.h"
#include "record_file.h"
#include "row_column_commands.h"
#include "sort_records.h"
#include "table_shape.h"
#include "temp_dir.h"

namespace recedit {
namespace {

// Tables stay below this many grid columns and rows; texts are compared up to it.
constexpr int kMaxGrid = 48;

// Everything a step may change, with a margin beyond the table.
struct State {
  int cols = 0;
  int rows = 0;
  std::vector<FieldDesc> fields;
  bool modified = false;
  std::vector<std::string> texts;
  int width = kMaxGrid;  // texts holds rows of this many columns
  bool operator==(const State&) const = default;
};

void PrintTo(const State& s, std::ostream* os) {
  *os << s.cols << "x" << s.rows << " modified " << s.modified << " fields";
  for (const FieldDesc& f : s.fields) *os << " " << f.length << "/" << f.type;
  for (std::size_t i = 0; i < s.texts.size(); ++i) {
    if (!s.texts[i].empty()) *os << " (" << i % s.width << "," << i / s.width << ")=" << s.texts[i];
  }
}

// The texts of the grid's first cols columns and rows rows.
State Capture(const Document& doc, int cols = kMaxGrid, int rows = kMaxGrid) {
  State s{doc.ColCount(), doc.RowCount(), doc.Fields(), doc.Modified(), {}, cols};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) s.texts.emplace_back(doc.Cell(c, r));
  }
  return s;
}

class RandomCommands {
 public:
  // Tables grow to below maxRows grid rows.
  explicit RandomCommands(unsigned seed, int maxRows = kMaxGrid) : rng_(seed), maxRows_(maxRows) {}

  // One random command, as the window runs it: a refusal or an error box changes nothing.
  // Returns the command's kind.
  int Run(Document& doc) {
    const int kind = Pick(0, 13);
    try {
      RunOne(doc, kind);
    } catch (const Exception&) {
    }
    return kind;
  }
  static bool IsMove(int kind) { return kind == 8 || kind == 9; }

 private:
  void RunOne(Document& doc, int kind) {
    const int cols = doc.ColCount();
    const int rows = doc.RowCount();
    switch (kind) {
      case 0:
      case 1: {  // an edit: the text of one cell, as the editor leaves it
        doc.WriteEditedCell(Pick(1, cols - 1), Pick(1, rows - 1), Text());
        doc.CommitEditedCell();
        break;
      }
      case 2: {
        const std::string text =
            Text() + "\t" + Text() + "\r\n" + Text() + "\t" + Text() + "\t" + Text();
        std::vector<Answer> answers = {Answer::Yes, Answer::Yes, Answer::Yes};
        answers[0] = Pick(0, 2) == 0 ? Answer::No : Answer::Yes;
        std::size_t asked = 0;
        (void)PasteText(
            doc, {Pick(1, cols - 1), Pick(1, rows - 1)}, [&] { return text; },
            [&](const std::string&, QuestionButtons) {
              return asked < answers.size() ? answers[asked++] : Answer::Yes;
            });
        break;
      }
      case 3:
        ClearCells(doc, Rect(cols, rows), Pick(0, 1) ? "clear" : "cut");
        break;
      case 4:
        if (rows < maxRows_ - 8) (void)InsertRows(doc, Pick(1, rows - 1), Pick(1, 2));
        break;
      case 5:
        (void)DeleteRows(doc, Pick(1, rows - 1), Pick(1, 2));
        break;
      case 6:
        if (cols < kMaxGrid - 8) (void)InsertColumns(doc, Pick(1, cols - 1), Pick(1, 2));
        break;
      case 7:
        (void)DeleteColumns(doc, Pick(1, cols - 1), Pick(1, 2));
        break;
      case 8:
        MoveRow(doc, Pick(1, rows - 1), Pick(1, rows - 1));
        break;
      case 9:
        MoveColumn(doc, Pick(1, cols - 1), Pick(1, cols - 1));
        break;
      case 10: {
        const int col = Pick(1, cols - 1);
        // Numbers take up to 8 bytes; strings and hex up to 12 here, or a wide hex field.
        const FieldType types[] = {FieldType::Unsigned, FieldType::Asciiz, FieldType::Hex,
                                   FieldType::SignedBE, FieldType::Hex};
        const int pick = Pick(0, 4);
        const FieldType type = types[pick];
        const bool number = type == FieldType::Unsigned || type == FieldType::SignedBE;
        const int length = pick == 4 ? 100 : number ? Pick(1, 8) : Pick(1, 12);
        (void)ConvertColumns(doc, col, std::min(col + Pick(0, 1), cols - 1), type,
                             static_cast<std::uint16_t>(length),
                             [](const std::string&, QuestionButtons) { return Answer::Yes; });
        break;
      }
      case 11:
        SetTableSize(doc, static_cast<std::size_t>(Pick(1, 12)),
                     static_cast<std::size_t>(Pick(1, Pick(0, 1) ? 12 : maxRows_ - 9)));
        break;
      case 12:
        (void)SortRecords(doc, {Pick(1, cols - 1)},
                          Pick(0, 1) ? SortDirection::Ascending : SortDirection::Descending);
        break;
      case 13:  // by two keys, which may be of any types
        (void)SortRecords(doc, {Pick(1, cols - 1), Pick(1, cols - 1)},
                          Pick(0, 1) ? SortDirection::Ascending : SortDirection::Descending);
        break;
    }
  }

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  std::string Text() {
    static const char* const kTexts[] = {"", "0", "7", "42", "255", "abc", "x y", "99999"};
    return kTexts[Pick(0, 7)];
  }
  GridRect Rect(int cols, int rows) {
    const int left = Pick(0, cols - 1);
    const int top = Pick(0, rows - 1);
    return {left, top, Pick(left, cols - 1), Pick(top, rows - 1)};
  }

  std::mt19937 rng_;
  int maxRows_;
};

TEST(UndoProperty, UndoingEverythingGivesTheStartAndRedoingEverythingTheEnd) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    Document doc;
    RandomCommands commands(seed);
    // A table with texts beyond its edges, saved.
    for (int i = 0; i < 6; ++i) commands.Run(doc);
    SetTableSize(doc, 4, 4);
    doc.MarkSaved("saved.bin");
    doc.ClearHistory(true);
    const State start = Capture(doc);

    int steps = 0;
    for (int i = 0; i < 25; ++i) {
      const bool could = doc.CanUndo();
      const std::string before = doc.UndoName();
      const State was = Capture(doc);
      const int kind = commands.Run(doc);
      // A command that changed nothing records nothing; a drag of a row or column is a step
      // whatever it moved.
      if (!RandomCommands::IsMove(kind) && Capture(doc).texts == was.texts &&
          doc.ColCount() == was.cols && doc.RowCount() == was.rows && doc.Fields() == was.fields) {
        EXPECT_EQ(doc.CanUndo(), could);
        EXPECT_EQ(doc.UndoName(), before);
      }
    }
    const State end = Capture(doc);
    while (doc.Undo()) ++steps;
    EXPECT_EQ(Capture(doc), start);
    for (int i = 0; i < steps; ++i) ASSERT_TRUE(doc.Redo());
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(Capture(doc), end);
  }
}

TEST(UndoProperty, UndoingToTheLastSavePointLeavesNothingModified) {
  for (unsigned seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE(seed);
    Document doc;
    RandomCommands commands(seed);
    for (int i = 0; i < 10; ++i) commands.Run(doc);
    doc.MarkSaved("f.bin");
    const State saved = Capture(doc);
    for (int i = 0; i < 10; ++i) commands.Run(doc);
    while (doc.Modified() && doc.Undo()) {
    }
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(Capture(doc).texts, saved.texts);
  }
}

// A table of the same texts twice: read from a file (its rows are the file's records, decoded
// when read, the row cache holding one of them), and written cell by cell (every row the
// document's own).
class OpenedAndTyped : testing::OneRowCache {
 public:
  explicit OpenedAndTyped(unsigned seed) {
    const std::vector<FieldDesc> fields = {{8, FieldType::Asciiz},
                                           {2, FieldType::Unsigned},
                                           {5, FieldType::Asciiz},
                                           {3, FieldType::Hex}};
    std::mt19937 rng(seed);
    for (Document* doc : {&typed, &opened}) {
      Change change(*doc, {}, false);
      change.SetSize(5, kRecords + 1);
      change.SetFields(fields);
      change.Commit({});
    }
    {
      Change change(typed, {}, false);
      for (int r = 1; r <= kRecords; ++r) {
        change.SetCell(1, r, std::string(1 + rng() % 6, static_cast<char>('a' + rng() % 3)));
        change.SetCell(2, r, std::to_string(rng() % 300));
        if (rng() % 2) change.SetCell(3, r, "x y");
        change.SetCell(4, r,
                       "00" + std::to_string(rng() % 10) + "A" + std::to_string(rng() % 10) + "0");
      }
      change.Commit({});
    }
    const std::string path = (dir_.path / "t.bin").string();
    WriteRecordFile(path, HeaderItems{}, typed);
    testing::OpenRecordFile(opened, path, fields);
    typed.ClearHistory(true);
  }
  // More records than the row cache holds, and than the capture's margin.
  static constexpr int kRecords = 240;
  static constexpr int kMaxRows = kRecords + 40;
  // Every text the table may hold: commands grow it to below kMaxRows rows, and keep the texts
  // a smaller size leaves beyond its edges.
  static State Capture(const Document& doc) {
    return recedit::Capture(doc, std::min(kMaxGrid, std::max(doc.ColCount(), 8) + 3), kMaxRows + 3);
  }
  Document typed;
  Document opened;

 private:
  testing::TempDir dir_{"recedit-opened"};
};

TEST(UndoProperty, CommandsOnAnOpenedFileGiveWhatTheyGiveOnTheSameTextsTyped) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    OpenedAndTyped tables(seed);
    const auto Capture = OpenedAndTyped::Capture;
    ASSERT_NE(tables.opened.Source(), nullptr);
    ASSERT_EQ(Capture(tables.opened), Capture(tables.typed));
    RandomCommands onOpened(seed, OpenedAndTyped::kMaxRows);
    RandomCommands onTyped(seed, OpenedAndTyped::kMaxRows);
    int steps = 0;
    for (int i = 0; i < 25; ++i) {
      const int kind = onOpened.Run(tables.opened);
      (void)onTyped.Run(tables.typed);
      ASSERT_EQ(Capture(tables.opened), Capture(tables.typed))
          << "after command " << i << " of kind " << kind;
    }
    while (tables.opened.Undo()) {
      ASSERT_TRUE(tables.typed.Undo());
      ASSERT_EQ(Capture(tables.opened), Capture(tables.typed)) << "undo " << ++steps;
    }
    EXPECT_FALSE(tables.typed.CanUndo());
    while (tables.opened.Redo()) {
      ASSERT_TRUE(tables.typed.Redo());
      ASSERT_EQ(Capture(tables.opened), Capture(tables.typed)) << "redo";
    }
  }
}

}  // namespace
}  // namespace recedit
