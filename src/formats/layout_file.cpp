/*
 * Converts between a layout's text and a RecordLayoutSpec. Parsing takes one line at a time, cuts
 * its comment, splits it into words and reads them as the header or as a field; names, types and
 * formats are checked as they come, and errors carry the line number. Writing builds the whole
 * text first, so a field without type letters throws before the target file is opened for
 * replacement.
 */
#include "layout_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <span>
#include <unordered_set>

#include "atomic_replace.h"
#include "block_file.h"
#include "exception.h"
#include "field_letters.h"
#include "formatted_codec.h"
#include "printable.h"

namespace recedit {
namespace {

// A name is one word of a line: anything but blanks, the comment sign and control bytes, so that
// every member name a C compiler takes ($, letters beyond ASCII in UTF-8) is one.
bool IsNameChar(char c) {
  // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the comparison with
  // 0x20.
  const auto b = static_cast<unsigned char>(c);
  return b > 0x20 && b != 0x7f && c != '#';
}

// The words are views into line and must not outlive its text. A carriage return counts as a
// blank, so CRLF files parse alike.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

bool IsLayoutName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), IsNameChar);
}

RecordLayoutSpec ParseLayoutText(std::string_view text, const std::string& name) {
  RecordLayoutSpec layout;
  std::unordered_set<std::string_view> names;
  std::size_t lineNumber = 0;
  const auto fail = [&](const std::string& what) {
    return Exception(Printable(name) + ":" + std::to_string(lineNumber) + ": " + what);
  };
  bool headerAllowed = true;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline empties text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    // A second word that is a type makes this an ordinary field named "header".
    if (words.size() == 2 && words[0] == "header" && !ParseFieldLetters(words[1])) {
      if (!headerAllowed) throw fail("\"header\" comes before the first field");
      std::uint64_t bytes = 0;
      const char* last = words[1].data() + words[1].size();
      const auto [ptr, ec] = std::from_chars(words[1].data(), last, bytes);
      // from_chars stops at the first character that is no digit, so "16x" is caught by ptr !=
      // last.
      if (ec != std::errc{} || ptr != last || bytes > kMaxLayoutHeaderBytes) {
        throw fail("header " + Printable(words[1]) +
                   ": the header is a number of bytes from 0 to " +
                   std::to_string(kMaxLayoutHeaderBytes));
      }
      layout.headerBytes = bytes;
      headerAllowed = false;
      continue;
    }
    headerAllowed = false;
    // "name type format..." or "type format...": a first word that is no type is a name.
    const bool named =
        words.size() >= 2 && (ParseFieldLetters(words[1]) || !ParseFieldLetters(words[0]));
    // When the second word is a type, the first is a name even if it also reads as a type. When
    // neither is, the second gets the blame as an unknown type.
    const std::string_view type = words[named ? 1 : 0];
    std::optional<FieldDesc> field = ParseFieldLetters(type);
    if (!field) throw fail("unknown type \"" + Printable(type) + "\"");
    const auto format = std::span(words).subspan(named ? 2 : 1);
    if (!format.empty() && !IsDisplayFormatName(format[0])) {
      throw fail("a line holds a name and a type, but this one goes on with \"" +
                 Printable(format[0]) + "\"");
    }
    try {
      SetDisplayFormat(*field, format);
    } catch (const Exception& e) {
      throw fail(std::string(type) + " " + std::string(format[0]) + ": " + e.what());
    }
    if (named) {
      if (!IsLayoutName(words[0])) {
        throw fail("bad name \"" + Printable(words[0]) +
                   "\": a name is one word, without control characters");
      }
      // Unnamed fields never enter the set, so they may repeat. Its views stay valid because text
      // only moves forward over the caller's characters.
      if (!names.insert(words[0]).second) {
        throw fail("the name \"" + std::string(words[0]) + "\" is used twice");
      }
      field->name = words[0];
    }
    // Checked before the push, so the error names the line of the first field too many.
    if (layout.fields.size() == kMaxFieldCount) {
      throw fail("a record has at most " + std::to_string(kMaxFieldCount) + " fields");
    }
    layout.fields.push_back(std::move(*field));
  }
  if (layout.fields.empty()) throw Exception(Printable(name) + ": the layout has no fields");
  return layout;
}

std::string LayoutText(const RecordLayoutSpec& layout) {
  std::size_t width = 0;
  for (const FieldDesc& f : layout.fields) width = std::max(width, f.name.size());
  std::string text;
  // A zero header is left out, since parsing starts from zero anyway.
  if (layout.headerBytes != 0) text += "header " + std::to_string(layout.headerBytes) + "\n";
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const FieldDesc& f = layout.fields[i];
    const auto letters = FieldLettersOf(f);
    if (!letters) {
      throw Exception("Field " + std::to_string(i + 1) + " (type " +
                      std::to_string(TypeCode(f.type)) + ", " + std::to_string(f.length) +
                      " bytes) has no type a layout can name.");
    }
    // Types line up in one column: with "id" and "price" width is 5, so "id" gets four blanks.
    // Among named fields an unnamed one becomes blanks only, which Words skips.
    if (width > 0) text += f.name + std::string(width + 1 - f.name.size(), ' ');
    const std::string format = DisplayFormatText(f);
    text += *letters + (format.empty() ? "" : " " + format) + "\n";
  }
  return text;
}

void WriteLayoutFile(const std::string& path, const RecordLayoutSpec& layout) {
  const std::string text = LayoutText(layout);
  AtomicReplace file(path);
  file.Write(text.data(), text.size());
  file.Commit();
}

}  // namespace recedit
