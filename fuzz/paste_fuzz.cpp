// The three-pass paste of any text into a table of mixed columns, at a place and with answers to
// its questions drawn from the input: it never breaks the table, and its one step undoes it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "clipboard_exchange.h"
#include "exception.h"
#include "fuzz_support.h"
#include "table_text.h"

using namespace recedit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  Document document;
  fuzz::ShapeTable(document,
                   {{6, FieldType::Asciiz},
                    {1, FieldType::Unsigned},
                    {0, FieldType::Asciiz},
                    {8, FieldType::Unsigned},
                    {2, FieldType::Unsigned}},
                   4);
  {
    Change change(document, "cells");
    for (int row = 1; row <= 4; ++row) {
      for (int col = 1; col <= 5; ++col) change.SetCell(col, row, std::to_string(row * col));
    }
    change.Commit({});
  }
  const GridCell start{1 + in.Byte() % 6, 1 + in.Byte() % 5};
  const std::uint8_t answers = in.Byte();
  const std::string text = in.Rest();
  const std::string before = fuzz::TableText(document);
  const bool couldUndo = document.CanUndo();

  int asked = 0;
  const AskUser ask = [&](const std::string&, QuestionButtons buttons) {
    const int pick = (answers >> (2 * (asked++ % 4))) & 3;
    if (pick == 0) return Answer::Yes;
    if (pick == 1) return Answer::No;
    return buttons == QuestionButtons::YesNo ? Answer::No : Answer::Cancel;
  };
  try {
    (void)PasteText(
        document, start, [&] { return text; }, ask);
  } catch (const CommandRefused&) {
    // Growing beyond the table's limits is refused; the cells written stay as a step.
  }
  if (fuzz::TableText(document) != before) {
    if (!document.CanUndo()) fuzz::Finding("a paste that changed the table left no step");
    (void)document.Undo();
    if (fuzz::TableText(document) != before) fuzz::Finding("undoing a paste left another table");
    if (document.CanUndo() != couldUndo) fuzz::Finding("a paste took more than one step");
  }
  return 0;
}
