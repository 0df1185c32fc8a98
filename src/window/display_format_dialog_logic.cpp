/*
 * Translates between a column's display format and the dialog's fields, in both directions.
 * ShowCurrentColumn splits the format's text into a list index and parameters; Apply joins them
 * into words again, parses them and sets the format as a long command. Both take the column from
 * the grid's current cell.
 */
#include "display_format_dialog_logic.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

#include "column_conversion.h"
#include "display_format.h"
#include "field_codec.h"
#include "formatted_codec.h"

namespace recedit {

namespace {

// FormatItem is an index into this list, and "dec" must stay first because index 0 is the
// fallback.
constexpr std::array kChoices = {
    DisplayFormatChoice{"dec", "Decimal"},
    DisplayFormatChoice{"hex", "Hexadecimal (0x1F)"},
    DisplayFormatChoice{"oct", "Octal"},
    DisplayFormatChoice{"bin", "Binary"},
    DisplayFormatChoice{"time", "Unix time, seconds (UTC)"},
    DisplayFormatChoice{"time_ms", "Unix time, milliseconds (UTC)"},
    DisplayFormatChoice{"filetime", "Windows file time (8 bytes)"},
    DisplayFormatChoice{"dosdate", "DOS date (2 bytes)"},
    DisplayFormatChoice{"dostime", "DOS time (2 bytes)"},
    DisplayFormatChoice{"scale", "Fixed point"},
    DisplayFormatChoice{"enum", "Value labels"},
};

// An index outside the list, such as -1, counts as "dec".
std::string_view Word(int item) {
  return item >= 0 && static_cast<std::size_t>(item) < kChoices.size()
             ? kChoices[static_cast<std::size_t>(item)].word
             : "dec";
}

}  // namespace

std::span<const DisplayFormatChoice> DisplayFormatChoices() { return kChoices; }

std::string DisplayFormatDialogLogic::ShowCurrentColumn() {
  // Reset before the column is checked, so a refused column shows no values of the one before.
  FormatItem = 0;
  DigitsText = "2";
  LabelsText.clear();
  const FieldDesc* field = document_.FieldOfColumn(grid_.Col());
  const FieldCodec* codec = field ? CodecOf(field->type) : nullptr;
  if (!codec || codec->Kind() != FieldKind::Integer || grid_.Col() >= document_.ColCount()) {
    return "Display formats are for integer columns: choose a cell of one first.";
  }
  const std::string text = DisplayFormatText(*field);
  std::istringstream words(text);
  std::string word;
  words >> word;
  const auto it = std::find_if(kChoices.begin(), kChoices.end(),
                               [&](const DisplayFormatChoice& c) { return word == c.word; });
  // For the text "scale 3" this gives item 9, and DigitsText becomes "3" below. FormatItem must be
  // set first, since TakesDigits and TakesLabels read it.
  FormatItem = it == kChoices.end() ? 0 : static_cast<int>(it - kChoices.begin());
  std::string rest;
  std::getline(words >> std::ws, rest);
  if (TakesDigits() && !rest.empty()) DigitsText = rest;
  if (TakesLabels()) LabelsText = rest;
  return {};
}

bool DisplayFormatDialogLogic::TakesDigits() const { return Word(FormatItem) == "scale"; }
bool DisplayFormatDialogLogic::TakesLabels() const { return Word(FormatItem) == "enum"; }

bool DisplayFormatDialogLogic::Apply() {
  std::vector<std::string> texts{std::string(Word(FormatItem))};
  // Only the parameters of the chosen format are passed on; text left in the other field is
  // ignored.
  std::istringstream parameters(TakesDigits() ? DigitsText : TakesLabels() ? LabelsText : "");
  for (std::string word; parameters >> word;) texts.push_back(word);
  // The views point into texts, so nothing may be added to it from here on.
  const std::vector<std::string_view> words(texts.begin(), texts.end());
  const DisplayFormat format = ParseDisplayFormat(words);
  const int col = grid_.Col();
  const bool done = runner_.RunLong("Display format", "Formatting", [&](const Progress& progress) {
    (void)SetColumnDisplayFormat(document_, col, format, runner_.Asker(), progress);
  });
  if (done) status_.ShowCurrentCell();
  return done;
}

}  // namespace recedit
