/*
 * Turns a COBOL copybook into a list of fields with names, lengths and types. The text is cut into
 * entries that end at a period, the entries become a tree of items nested by level number, and a
 * walk down that tree adds a field for each elementary item, once per occurrence. Notes and
 * conditions refer to fields by index, so they are recorded against the size of the field list at
 * that moment. Only the first record is laid out; a redefinition is measured, then left out with a
 * note. The last function prints the layout with its notes between the field lines.
 */
#include "copybook_layout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <optional>

#include "decimal_number.h"
#include "exception.h"
#include "field_codec.h"
#include "printable.h"

namespace recedit {

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 may have.
std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct Token {
  std::string text;  // upper case, literals as written
  std::size_t line;
  bool literal = false;
};

// One entry of the data division: its words up to the period that ends it.
struct Entry {
  // The first token is the level number for an item, or a word such as FD for other entries.
  std::vector<Token> tokens;
  // Where the first token stands, which may be some lines above the clause an error is about; the
  // tokens keep their own lines for that.
  std::size_t line = 0;
};

// Fixed format keeps columns 8 to 72 and drops lines with '*' or '/' in column 7; free format
// keeps the line. Either way "*>" starts a comment.
bool IsFixedFormat(std::string_view text) {
  std::size_t start = 0;
  // Stays false for a text of blank lines only, which then counts as free format.
  bool any = false;
  while (start < text.size()) {
    // With no newline left, find gives npos and min turns it into the text's end, so a last line
    // without a newline is read too.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(' ') == std::string_view::npos) continue;
    any = true;
    // One line that cannot be fixed format makes the whole text free format. "01 CUSTOMER." fails
    // on the C in column 4, and an 05 that starts in column 7 fails on its 0 below.
    if (line.size() < 7) return false;
    for (std::size_t i = 0; i < 6; ++i) {
      if (line[i] != ' ' && !std::isdigit(static_cast<unsigned char>(line[i]))) return false;
    }
    if (std::string_view(" *-/Dd").find(line[6]) == std::string_view::npos) return false;
  }
  return any;
}

// Splits the text into words and literals and groups them by entry. An entry may run over several
// lines, since a line's end only separates words. Commas and semicolons separate words as blanks
// do.
std::vector<Entry> Entries(std::string_view text, const std::string& name) {
  const bool fixed = IsFixedFormat(text);
  std::vector<Entry> entries;
  Entry current;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    ++lineNumber;
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (fixed) {
      if (line.size() > 6 && (line[6] == '*' || line[6] == '/')) continue;
      // Index 7 is column 8, and 65 characters from there reach column 72. A line of seven
      // characters or fewer has nothing to read.
      line = line.size() > 7 ? line.substr(7, 65) : std::string_view();
    } else if (line.starts_with("*")) {
      continue;
    }
    if (const std::size_t comment = line.find("*>"); comment != std::string_view::npos) {
      line = line.substr(0, comment);
    }
    std::size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (c == ' ' || c == '\t' || c == ',' || c == ';') {
        ++i;
        continue;
      }
      if (c == '\'' || c == '"') {
        const std::size_t close = line.find(c, i + 1);
        if (close == std::string_view::npos) {
          throw Exception(Printable(name) + ":" + std::to_string(lineNumber) +
                          ": a literal is not closed on its line");
        }
        if (current.tokens.empty()) current.line = lineNumber;
        // The quotes stay in the token, so a literal such as 'PIC' never equals a clause word.
        current.tokens.push_back({std::string(line.substr(i, close + 1 - i)), lineNumber, true});
        i = close + 1;
        continue;
      }
      std::size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ',' &&
             line[j] != ';' && line[j] != '\'' && line[j] != '"') {
        ++j;
      }
      // Upper case here lets all later comparisons of clause words and item names ignore how the
      // copybook writes them.
      std::string word = Upper(line.substr(i, j - i));
      i = j;
      // A period ends the entry when a blank or the line's end follows it.
      const bool ends = word == "." || (word.size() > 1 && word.back() == '.');
      // In "PIC 9(4)." the period is dropped from the word; after a literal, as in VALUE 'A'., it
      // is a word of its own and leaves nothing to add. A period inside a word, as in 9.99, ends
      // nothing.
      if (ends) word.pop_back();
      if (!word.empty()) {
        if (current.tokens.empty()) current.line = lineNumber;
        current.tokens.push_back({word, lineNumber});
      }
      if (ends && !current.tokens.empty()) {
        entries.push_back(std::move(current));
        // A moved-from entry has no promised content, so the next one starts from a fresh value.
        current = {};
      }
    }
  }
  // A last entry without its period still counts.
  if (!current.tokens.empty()) entries.push_back(std::move(current));
  return entries;
}

// Binary is stored big-endian and Native is not. Unset means the item names no usage, so the one
// of the group around it applies.
enum class Usage { Display, Packed, Binary, Native, Float4, Float8, Unset };

// A node of the record's tree. An item with children is a group and takes the bytes they add up
// to; one without needs a picture or a floating-point usage.
struct Item {
  int level = 0;
  std::string name;  // empty for FILLER
  std::size_t line = 0;
  // As written but in upper case, with repeat counts still in parentheses; ReadPicture expands
  // them.
  std::string picture;
  Usage usage = Usage::Unset;
  // Empty when the item has no SIGN clause of its own, so that a group's clause can reach it.
  std::optional<SignPlace> sign;
  std::size_t occurs = 0;  // 0: once
  std::string redefines;
  // Held by pointer so that an item keeps its address while the vector grows: parent below, and
  // last in Read, point at items directly.
  std::vector<std::unique_ptr<Item>> children;
  std::vector<std::pair<std::string, std::string>> conditions;  // level 88: name, values
  Item* parent = nullptr;
};

// Reads one copybook. Read builds the tree with ParseItem, then Lay fills layout_ from it. Read
// moves layout_ out at its end, so a reader serves for one text.
class CopybookReader {
 public:
  CopybookReader(std::string name, CodePage page) : name_(std::move(name)), page_(page) {}

  CopybookLayout Read(std::string_view text) {
    std::unique_ptr<Item> record;
    Item* last = nullptr;
    bool recordEnded = false;
    for (const Entry& e : Entries(text, name_)) {
      // The whole word must be a number to be a level: "05" gives 5, while a word such as 05A
      // makes the entry no item.
      const std::string& first = e.tokens.front().text;
      int level = 0;
      const auto [ptr, ec] = std::from_chars(first.data(), first.data() + first.size(), level);
      if (ec != std::errc{} || ptr != first.data() + first.size()) {
        // Division and section headers, FD entries and the like are no items.
        if (first == "FD" || first == "SD") CheckRecordContains(e);
        continue;
      }
      if (level == 88) {
        // A condition belongs to the item read last. One before any item, or under a later record,
        // has no item in the tree to go to and is dropped.
        if (!last || recordEnded) continue;
        std::string values;
        std::size_t k = 2;
        while (k < e.tokens.size() &&
               (e.tokens[k].text == "VALUE" || e.tokens[k].text == "VALUES" ||
                e.tokens[k].text == "IS" || e.tokens[k].text == "ARE")) {
          ++k;
        }
        // The values are kept as text, joined by blanks: VALUES ARE 'A' 'B' becomes 'A' 'B', and 1
        // THRU 5 stays as it is.
        for (; k < e.tokens.size(); ++k) values += (values.empty() ? "" : " ") + e.tokens[k].text;
        last->conditions.emplace_back(e.tokens.size() > 1 ? e.tokens[1].text : "", values);
        continue;
      }
      if (level == 66) Fail(e.line, "RENAMES (level 66) is not supported");
      if (level == 1 || level == 77) {
        if (record) {
          // A second record of the copybook shares the first one's bytes, as a redefinition.
          recordEnded = true;
          laterRecords_.push_back(e.tokens.size() > 1 ? e.tokens[1].text : "FILLER");
          continue;
        }
        record = ParseItem(e, level);
        last = record.get();
        continue;
      }
      if (level < 1 || level > 49)
        Fail(e.line, "level " + first + " is no level of an item (01-49, 66, 77, 88)");
      // Items of a later record are skipped, but only after their level number was checked.
      if (recordEnded) continue;
      if (!record) Fail(e.line, "level " + first + " comes before a level 01 record");
      // The item belongs to the nearest item above it of a lower level.
      Item* parent = last;
      while (parent && parent->level >= level) parent = parent->parent;
      // With 01, 05 and 10 read so far, a new 05 climbs past the 10 and the old 05 and lands under
      // the 01. The climb finds nothing only when the record is a level 77, which is above every
      // item level; the item then goes straight under the record.
      if (!parent) parent = record.get();
      auto item = ParseItem(e, level);
      item->parent = parent;
      last = item.get();
      parent->children.push_back(std::move(item));
    }
    if (!record) throw Exception(Printable(name_) + ": the copybook has no level 01 record");
    // The whole tree must be built first, because whether an item is a group shows only in the
    // entries after it. DISPLAY is the usage where no item or group names one.
    Lay(*record, "", Usage::Display, std::nullopt);
    if (layout_.spec.fields.empty()) Fail(record->line, "the record has no elementary items");
    for (const std::string& other : laterRecords_) {
      // An index equal to the number of fields puts the note after the last one.
      layout_.notes.push_back(
          {layout_.spec.fields.size(), "record " + other + " shares these bytes: left out"});
    }
    // Checked after Lay, which sets recordBytes_. The clause gives an independent count, so a
    // mismatch shows that the items were read with other sizes than the file has.
    if (contains_ && *contains_ != recordBytes_) {
      Fail(containsLine_, "RECORD CONTAINS " + std::to_string(*contains_) +
                              " CHARACTERS, but the record's items add up to " +
                              std::to_string(recordBytes_) + " bytes");
    }
    // A member is not moved implicitly on return, so without the move the whole layout would be
    // copied.
    return std::move(layout_);
  }

 private:
  [[noreturn]] void Fail(std::size_t line, const std::string& what) const {
    throw Exception(Printable(name_) + ":" + std::to_string(line) + ": " + what);
  }

  // Needs the two words and the number in a row, as in RECORD CONTAINS 80 CHARACTERS. Any other
  // wording leaves contains_ as it was, and with it empty the check in Read is skipped.
  void CheckRecordContains(const Entry& e) {
    for (std::size_t k = 0; k + 2 < e.tokens.size(); ++k) {
      if (e.tokens[k].text != "RECORD" || e.tokens[k + 1].text != "CONTAINS") continue;
      std::size_t n = 0;
      const std::string& t = e.tokens[k + 2].text;
      if (std::from_chars(t.data(), t.data() + t.size(), n).ec == std::errc{}) {
        contains_ = n;
        containsLine_ = e.tokens[k + 2].line;
      }
    }
  }

  // Reads the clauses in whatever order they come. Each pass takes one word and whatever belongs
  // to it; a word that means nothing here is passed over, and the next pass goes on behind it.
  std::unique_ptr<Item> ParseItem(const Entry& e, int level) {
    auto item = std::make_unique<Item>();
    item->level = level;
    item->line = e.line;
    std::size_t k = 1;
    const auto& t = e.tokens;
    // Gives an empty string past the end, so the clauses can look ahead without a bounds check. It
    // is static because a reference to it is returned.
    const auto at = [&](std::size_t i) -> const std::string& {
      static const std::string none;
      return i < t.size() ? t[i].text : none;
    };
    // The name is optional: in "05 PIC X(3)" the word after the level already starts a clause, and
    // the item is treated like a FILLER.
    if (k < t.size() && !IsClauseWord(at(k))) {
      item->name = at(k) == "FILLER" ? std::string() : at(k);
      ++k;
    }
    while (k < t.size()) {
      const std::string& w = at(k);
      const std::size_t line = t[k].line;
      ++k;
      if (w == "PIC" || w == "PICTURE") {
        if (at(k) == "IS") ++k;
        if (k >= t.size()) Fail(line, "PIC without a picture");
        item->picture = at(k++);
      } else if (w == "USAGE") {
        // Only the introduction is skipped. The usage itself is read by the next pass, which also
        // handles a usage written without the word USAGE.
        if (at(k) == "IS") ++k;
      } else if (const auto usage = UsageOf(w)) {
        item->usage = *usage;
      } else if (w == "SIGN") {
        if (at(k) == "IS") ++k;
      } else if (w == "LEADING" || w == "TRAILING") {
        // SEPARATE gives the sign a byte of its own; without it, the sign shares the byte of the
        // first or last digit.
        const bool separate = at(k) == "SEPARATE";
        if (separate) {
          ++k;
          if (at(k) == "CHARACTER") ++k;
        }
        item->sign = w == "LEADING"
                         ? (separate ? SignPlace::LeadingByte : SignPlace::LeadingZone)
                         : (separate ? SignPlace::TrailingByte : SignPlace::TrailingZone);
      } else if (w == "OCCURS") {
        const std::string& n = at(k++);
        std::size_t count = 0;
        // An absent count reads as an empty string, which from_chars rejects, so OCCURS at the end
        // of an entry fails here too.
        if (std::from_chars(n.data(), n.data() + n.size(), count).ec != std::errc{} || count == 0) {
          Fail(line, "OCCURS needs a count of times");
        }
        // OCCURS n TO m always comes with DEPENDING ON: named by the clause people know.
        if (at(k) == "TIMES") ++k;
        if (at(k) == "TO" || at(k) == "DEPENDING") {
          Fail(line, "OCCURS DEPENDING ON is not supported (records of one length only)");
        }
        item->occurs = count;
      } else if (w == "REDEFINES") {
        item->redefines = at(k++);
      } else if (w == "VALUE" || w == "VALUES") {
        // Values are ignored; they run to the next clause.
        while (k < t.size() && !IsClauseWord(at(k))) ++k;
      } else if (w == "SYNC" || w == "SYNCHRONIZED") {
        // Refused rather than ignored: padding that is not counted would shift every field after
        // it.
        Fail(line, w + " is not supported (its slack bytes depend on the compiler)");
      } else if (w == "DEPENDING") {
        Fail(line, "OCCURS DEPENDING ON is not supported (records of one length only)");
      }
      // Anything else (JUSTIFIED, BLANK WHEN ZERO, INDEXED BY, ASCENDING KEY, ...) changes no byte.
    }
    return item;
  }

  // Tells where a clause starts, which ends the values of a VALUE clause and shows that an item
  // has no name. A clause word missing from this list would be swallowed as a value or taken for a
  // name.
  static bool IsClauseWord(const std::string& w) {
    static const char* const words[] = {"PIC",
                                        "PICTURE",
                                        "USAGE",
                                        "SIGN",
                                        "LEADING",
                                        "TRAILING",
                                        "OCCURS",
                                        "REDEFINES",
                                        "VALUE",
                                        "VALUES",
                                        "SYNC",
                                        "SYNCHRONIZED",
                                        "JUSTIFIED",
                                        "JUST",
                                        "BLANK",
                                        "INDEXED",
                                        "ASCENDING",
                                        "DESCENDING",
                                        "COMP",
                                        "COMP-1",
                                        "COMP-2",
                                        "COMP-3",
                                        "COMP-4",
                                        "COMP-5",
                                        "BINARY",
                                        "DISPLAY",
                                        "PACKED-DECIMAL",
                                        "COMPUTATIONAL",
                                        "COMPUTATIONAL-1",
                                        "COMPUTATIONAL-2",
                                        "COMPUTATIONAL-3",
                                        "COMPUTATIONAL-4",
                                        "COMPUTATIONAL-5",
                                        "GLOBAL",
                                        "EXTERNAL"};
    return std::find(std::begin(words), std::end(words), w) != std::end(words);
  }

  // Empty for a word that is no usage, so that ParseItem can go on to test it as another clause.
  static std::optional<Usage> UsageOf(const std::string& w) {
    if (w == "DISPLAY") return Usage::Display;
    if (w == "COMP-3" || w == "COMPUTATIONAL-3" || w == "PACKED-DECIMAL") return Usage::Packed;
    if (w == "COMP" || w == "COMPUTATIONAL" || w == "COMP-4" || w == "COMPUTATIONAL-4" ||
        w == "BINARY") {
      return Usage::Binary;
    }
    if (w == "COMP-5" || w == "COMPUTATIONAL-5") return Usage::Native;
    if (w == "COMP-1" || w == "COMPUTATIONAL-1") return Usage::Float4;
    if (w == "COMP-2" || w == "COMPUTATIONAL-2") return Usage::Float8;
    return std::nullopt;
  }

  // What a picture says: its kind, digits, scale, sign, and its bytes as display.
  struct Picture {
    bool numeric = false;
    bool isSigned = false;
    int digits = 0;
    // Digits after the decimal point; negative when trailing P's stand for zeros before it.
    int scale = 0;
    std::size_t displayBytes = 0;
  };

  // Writes out the repeat counts, then counts characters. S9(5)V99 becomes S99999V99: signed, 7
  // digits, scale 2, 7 bytes as display, since S and V take none.
  Picture ReadPicture(const Item& item) const {
    Picture p;
    std::string expanded;
    const std::string& pic = item.picture;
    for (std::size_t i = 0; i < pic.size(); ++i) {
      const char c = pic[i];
      if (i + 1 < pic.size() && pic[i + 1] == '(') {
        const std::size_t close = pic.find(')', i + 2);
        std::size_t n = 0;
        if (close == std::string::npos ||
            std::from_chars(pic.data() + i + 2, pic.data() + close, n).ec != std::errc{} ||
            n == 0 || n > 65534) {
          Fail(item.line, "PIC " + pic + ": a repeat count is a number in parentheses");
        }
        expanded.append(n, c);
        // The loop's own increment then steps over the closing parenthesis.
        i = close;
      } else {
        expanded.push_back(c);
      }
    }
    // Any character other than these four makes it text or an edited number, so Z(4)9 is 5 bytes
    // of text.
    const bool numeric = expanded.find_first_not_of("S9VP") == std::string::npos;
    if (!numeric) {
      // Text, or numbers edited for print: either way one byte a character.
      for (const char c : expanded) p.displayBytes += c == 'V' || c == 'S' || c == 'P' ? 0 : 1;
      return p;
    }
    p.numeric = true;
    // There is a first character: the method is called only for an item with a picture, and each
    // pass above adds at least one.
    p.isSigned = expanded.front() == 'S';
    bool point = false;
    int leadingP = 0;
    int trailingP = 0;
    for (const char c : expanded) {
      if (c == 'V') {
        point = true;
      } else if (c == '9') {
        ++p.digits;
        if (point) ++p.scale;
      } else if (c == 'P') {
        (p.digits == 0 ? leadingP : trailingP) += 1;
      }
    }
    // Leading P's stand after the point (PIC VPP99, PIC PP99), trailing ones before it (PIC 99PP).
    if (leadingP > 0) p.scale = leadingP + p.digits;
    // PIC VPP99 has 2 P's and 2 digits, so scale 4, and 12 stands for 0.0012; the line above sets
    // the scale instead of adding to it because the V already made the digits count. PIC 99PP ends
    // at scale -2, and 12 stands for 1200.
    p.scale -= trailingP;
    if (p.digits == 0 || p.digits > kMaxDecimalDigits) {
      Fail(item.line, "PIC " + pic + ": a number has 1 to 31 digits");
    }
    if (p.scale < kMinScale || p.scale > kMaxScale)
      Fail(item.line, "PIC " + pic + ": scale out of range");
    p.displayBytes = static_cast<std::size_t>(p.digits);
    return p;
  }

  // Chooses length and type from the picture and from the usage and sign in force, which may come
  // from a group. The name is left to Lay.
  FieldDesc FieldOf(const Item& item, Usage usage, std::optional<SignPlace> sign) {
    const Picture p = ReadPicture(item);
    const CodePage page = page_;
    if (!p.numeric) {
      // The usage may be inherited, so PIC X under a COMP-3 group fails as well.
      if (usage != Usage::Display && usage != Usage::Unset) {
        Fail(item.line, "PIC " + item.picture + " is no number for its USAGE");
      }
      return {static_cast<std::uint16_t>(p.displayBytes),
              page == CodePage::Ascii ? FieldType::SpacedText : EbcdicTextType(page)};
    }
    switch (usage) {
      case Usage::Packed:
        // Two digits fill a byte and the sign takes the last half byte: 5 digits need 3 bytes, and
        // so do 4, with one half unused.
        return {static_cast<std::uint16_t>(p.digits / 2 + 1), PackedType(p.scale, p.isSigned)};
      case Usage::Binary:
      case Usage::Native: {
        if (p.scale != 0) {
          // The field is not added yet, so the current size is the index it will get and the note
          // lands just before it.
          layout_.notes.push_back({layout_.spec.fields.size(),
                                   item.name + ": a binary number of scale " +
                                       std::to_string(p.scale) + ", shown without its point"});
        }
        // GnuCOBOL's default sizes (binary-size 1-2-4-8), which LENGTH OF gives.
        const std::uint16_t bytes = p.digits <= 2 ? 1 : p.digits <= 4 ? 2 : p.digits <= 9 ? 4 : 8;
        // The order of bytes is the only difference between the two usages; S9(4) takes 2 bytes
        // and S9(5) takes 4 in both.
        const bool big = usage == Usage::Binary;
        const FieldType type = p.isSigned ? (big ? FieldType::SignedBE : FieldType::Signed)
                                          : (big ? FieldType::UnsignedBE : FieldType::Unsigned);
        return {bytes, type};
      }
      case Usage::Float4:
        return {4, FieldType::Float};
      case Usage::Float8:
        return {8, FieldType::Float};
      case Usage::Display:
      case Usage::Unset:
        break;
    }
    // Without a SIGN clause the sign sits in the last digit's byte and adds no length. S9(4) is
    // then 4 bytes, but 5 with SIGN LEADING SEPARATE. An unsigned picture never gets the extra
    // byte, whatever a group's clause says.
    const SignPlace place = sign.value_or(SignPlace::TrailingZone);
    const bool separate =
        p.isSigned && (place == SignPlace::TrailingByte || place == SignPlace::LeadingByte);
    return {static_cast<std::uint16_t>(p.digits + (separate ? 1 : 0)),
            ZonedType(p.scale, p.isSigned, place, page)};
  }

  // Adds the fields of item and what it holds, named from prefix; returns the bytes it takes.
  std::size_t Lay(const Item& item, const std::string& prefix, Usage usage,
                  std::optional<SignPlace> sign) {
    // The item's own clauses win over those of its group and are passed on to all that is under
    // it.
    if (item.usage != Usage::Unset) usage = item.usage;
    if (item.sign) sign = item.sign;
    // The record's own name would start every column's: names start at its items.
    const bool record = item.level == 1 || item.level == 77;
    // An unnamed group passes its prefix on unchanged, so its items are named as if they stood
    // directly in the group around it.
    const std::string name = item.name.empty() || record
                                 ? prefix
                                 : (prefix.empty() ? item.name : prefix + "." + item.name);
    const std::size_t times = item.occurs == 0 ? 1 : item.occurs;
    std::size_t total = 0;
    // Each occurrence gets fields of its own, counted from 0: LINE OCCURS 2 with QTY under it
    // gives LINE[0].QTY and LINE[1].QTY.
    for (std::size_t i = 0; i < times; ++i) {
      const std::string each =
          item.occurs == 0 || item.name.empty() ? name : name + "[" + std::to_string(i) + "]";
      std::size_t bytes = 0;
      if (item.children.empty()) {
        // COMP-1 and COMP-2 fix the size by themselves, so only they can do without a picture.
        if (item.picture.empty() && usage != Usage::Float4 && usage != Usage::Float8) {
          Fail(item.line, (item.name.empty() ? std::string("FILLER") : item.name) +
                              " has neither a PIC nor items under it");
        }
        FieldDesc field =
            item.picture.empty()
                ? FieldDesc{static_cast<std::uint16_t>(usage == Usage::Float4 ? 4 : 8),
                            FieldType::Float}
                : FieldOf(item, usage, sign);
        field.name = item.name.empty() ? std::string() : each;
        bytes = field.length;
        // Taken before the field is added, so it is the field's own index. Under OCCURS the
        // conditions are repeated for each occurrence.
        const std::size_t index = layout_.spec.fields.size();
        for (const auto& [condition, values] : item.conditions) {
          layout_.conditions.push_back({index, condition, values});
        }
        // Tested before each field is added, so a large OCCURS stops at the limit instead of
        // filling memory first.
        if (layout_.spec.fields.size() == kMaxFieldCount) {
          Fail(item.line, "a record has at most " + std::to_string(kMaxFieldCount) + " fields");
        }
        layout_.spec.fields.push_back(std::move(field));
      } else {
        // Holds only children that were laid out. With A, then B REDEFINES A, a C may redefine A
        // as well but not B.
        std::vector<std::pair<std::string, std::size_t>> sizes;  // of the children, for REDEFINES
        for (const auto& child : item.children) {
          if (!child->redefines.empty()) {
            const std::size_t theirs = SizeOf(*child, usage, sign);
            const auto it = std::find_if(sizes.begin(), sizes.end(), [&](const auto& s) {
              return s.first == child->redefines;
            });
            if (it == sizes.end()) {
              Fail(child->line, child->name + " REDEFINES " + child->redefines +
                                    ", which is not an item just before it");
            }
            // A shorter redefinition fits in the bytes already counted; a longer one would reach
            // into the item that follows.
            if (theirs > it->second) {
              Fail(child->line, child->name + " (" + std::to_string(theirs) + " bytes) REDEFINES " +
                                    child->redefines + " of " + std::to_string(it->second) +
                                    " bytes");
            }
            layout_.notes.push_back({layout_.spec.fields.size(),
                                     (child->name.empty() ? std::string("FILLER") : child->name) +
                                         " REDEFINES " + child->redefines + " (" +
                                         std::to_string(theirs) + " bytes): left out"});
            // Neither fields nor bytes are added, so the next child starts right after the
            // redefined item.
            continue;
          }
          const std::size_t own = Lay(*child, each, usage, sign);
          sizes.emplace_back(child->name, own);
          bytes += own;
        }
      }
      total += bytes;
    }
    // Kept for the RECORD CONTAINS check in Read.
    if (item.level == 1 || item.level == 77) recordBytes_ = total;
    return total;
  }

  // The bytes an item takes, without adding fields.
  std::size_t SizeOf(const Item& item, Usage usage, std::optional<SignPlace> sign) {
    // Runs the real Lay and then undoes it, so the two cannot disagree on a size, and an error
    // inside a redefinition is still thrown. Saving layout_ is enough: recordBytes_ changes only
    // at levels 1 and 77, which are never children.
    const CopybookLayout saved = layout_;
    const std::size_t bytes = Lay(item, "", usage, sign);
    layout_ = saved;
    return bytes;
  }

  std::string name_;
  CodePage page_;
  CopybookLayout layout_;
  std::vector<std::string> laterRecords_;
  std::optional<std::size_t> contains_;
  std::size_t containsLine_ = 0;
  std::size_t recordBytes_ = 0;
};

}  // namespace

// Goes by the last extension in any case: "Cust.cpy" matches. A dot in a folder's name does no
// harm, as "a.cpy/data" gives ".CPY/DATA", which equals none of the three.
bool IsCopybookName(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = Upper(std::string_view(path).substr(dot));
  return ext == ".CPY" || ext == ".COB" || ext == ".CBL";
}

CopybookLayout ParseCopybook(std::string_view text, const std::string& name, CodePage page) {
  return CopybookReader(name, page).Read(text);
}

// Puts each note, as a line starting with "# ", before the line of the field it refers to. This
// relies on LayoutText giving one line per field in field order, each ended by a newline.
std::string CopybookLayoutText(const CopybookLayout& layout) {
  const std::string fields = LayoutText(layout.spec);
  std::string text;
  std::size_t field = 0;
  std::size_t start = 0;
  const auto notesBefore = [&](std::size_t index) {
    for (const LayoutNote& note : layout.notes) {
      if (note.before == index) text += "# " + note.text + "\n";
    }
  };
  while (start < fields.size()) {
    const std::size_t end = fields.find('\n', start);
    const std::string_view line(fields.data() + start, end - start);
    // Header lines stand for no field and must not advance the counter, or every later note would
    // come too early.
    if (!line.starts_with("header ")) notesBefore(field++);
    text.append(line).push_back('\n');
    start = end + 1;
  }
  // Notes recorded after the last field have no line to stand before, such as those on later
  // records.
  notesBefore(layout.spec.fields.size());
  return text;
}

}  // namespace recedit
