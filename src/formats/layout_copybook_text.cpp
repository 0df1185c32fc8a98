/*
 * Writes a record layout as a fixed-format COBOL copybook: one 01 record with a flat list of 05
 * items, whose clauses come from each field's codec. Field names are first turned into COBOL
 * words. A field without clauses ends the whole text with an exception, so a caller never gets
 * part of a record.
 */
#include "layout_copybook_text.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "exception.h"
#include "field_codec.h"
#include "field_letters.h"
#include "printable.h"

namespace recedit {

namespace {

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// "pos.x" → "POS-X", "items[2]" → "ITEMS-2"; a name without a letter gets "F-" before it.
std::string CobolNameOf(const std::string& name) {
  std::string out;
  for (const char c : name) {
    // The range test keeps the result ASCII even where the locale counts higher bytes as letters.
    const bool keep =
        std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
    if (keep) {
      out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    } else if (!out.empty() && out.back() != '-') {
      out.push_back('-');
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  if (std::none_of(out.begin(), out.end(),
                   [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })) {
    // "12" becomes "F-12"; a name with nothing usable becomes "F-", which the last trimming
    // shortens to "F".
    out.insert(0, "F-");
  }
  // The cut may leave a hyphen at the end, hence the second trimming. It cannot empty the name,
  // whose first character is a letter or digit.
  if (out.size() > 30) out.resize(30);
  while (out.back() == '-') out.pop_back();
  return out;
}

}  // namespace

// Lower case passes here, though CobolNameOf itself produces upper case; the limit of 30 is the
// same in both.
bool IsCobolName(const std::string& name) {
  return !name.empty() && name.size() <= 30 && name.front() != '-' && name.back() != '-' &&
         std::all_of(name.begin(), name.end(), IsNameChar) &&
         std::any_of(name.begin(), name.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

std::string LayoutCopybookText(const RecordLayoutSpec& layout, const std::string& recordName,
                               const std::string& source) {
  // Columns matter in this format: the asterisk of a comment stands in column 7, the 01 level in
  // column 8 and the 05 levels in column 12.
  std::string text = "      * The record of " + Printable(source) + ", as recedit-cli wrote it.\n";
  if (layout.headerBytes != 0) {
    text += "      * The file has " + std::to_string(layout.headerBytes) +
            " bytes before its first record.\n";
  }
  text += "       01  " + recordName + ".\n";
  std::unordered_set<std::string> used;
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const FieldDesc& f = layout.fields[i];
    const FieldCodec& codec = CodecOrString(f.type);
    const std::string clauses = codec.CobolClauses(f.length);
    if (clauses.empty()) {
      const auto letters = FieldLettersOf(f);
      // A type that has no letter is named by its numeric code instead.
      throw Exception("Field " + std::to_string(i + 1) + " (" +
                      (letters ? *letters : "type " + std::to_string(TypeCode(f.type))) +
                      ") has no COBOL type that holds its bytes.");
    }
    // Unnamed fields still need an item, or those after them would shift; FILLER may occur any
    // number of times and so skips the duplicate test.
    std::string name = f.name.empty() ? std::string("FILLER") : CobolNameOf(f.name);
    // Two fields of one name would need qualifying that a flat record cannot give.
    if (name != "FILLER" && !used.insert(name).second) {
      name = CobolNameOf(name + "-" + std::to_string(i + 1));
    }
    if (codec.InEbcdic()) {
      text += "      * " + name + " is EBCDIC.\n";
    }
    // The clauses go on a line of their own, which leaves them more room before column 72, where
    // the program text of a line ends.
    text += "           05  " + name + "\n               " + clauses + ".\n";
  }
  return text;
}

}  // namespace recedit
