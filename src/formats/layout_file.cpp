#include "layout_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <span>
#include <unordered_set>

#include "atomic_replace.h"
#include "bit_range.h"
#include "block_file.h"
#include "exception.h"
#include "field_letters.h"
#include "formatted_codec.h"
#include "layout_bits.h"
#include "printable.h"

namespace recedit {
namespace {

// A name is one word of a line: anything but blanks, the comment sign and control bytes, so that
// every member name a C compiler takes ($, letters beyond ASCII in UTF-8) is one.
bool IsNameChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b > 0x20 && b != 0x7f && c != '#';
}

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
  std::unordered_set<std::string> names;
  std::size_t lineNumber = 0;
  const auto fail = [&](const std::string& what) {
    return Exception(Printable(name) + ":" + std::to_string(lineNumber) + ": " + what);
  };
  bool headerAllowed = true;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    if (words.size() == 2 && words[0] == "header" && !ParseFieldLetters(words[1])) {
      if (!headerAllowed) throw fail("\"header\" comes before the first field");
      std::uint64_t bytes = 0;
      const char* last = words[1].data() + words[1].size();
      const auto [ptr, ec] = std::from_chars(words[1].data(), last, bytes);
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
    const std::string_view type = words[named ? 1 : 0];
    std::optional<FieldDesc> field = ParseFieldLetters(type);
    if (!field) throw fail("unknown type \"" + Printable(type) + "\"");
    const auto format = std::span(words).subspan(named ? 2 : 1);
    const bool bits = !format.empty() && IsBitsWord(format[0]);
    if (!format.empty() && !bits && !IsDisplayFormatName(format[0])) {
      throw fail("a line holds a name and a type, but this one goes on with \"" +
                 Printable(format[0]) + "\"");
    }
    if (named && !IsLayoutName(words[0])) {
      throw fail("bad name \"" + Printable(words[0]) +
                 "\": a name is one word, without control characters");
    }
    if (named) field->name = words[0];
    std::vector<FieldDesc> columns;
    try {
      if (bits) {
        columns = ParseBitRanges(*field, format.subspan(1));
      } else {
        SetDisplayFormat(*field, format);
        columns.push_back(std::move(*field));
      }
    } catch (const Exception& e) {
      throw fail(std::string(type) + " " + std::string(format[0]) + ": " + e.what());
    }
    for (FieldDesc& column : columns) {
      if (!column.name.empty() && !names.insert(column.name).second) {
        throw fail("the name \"" + column.name + "\" is used twice");
      }
      if (layout.fields.size() == kMaxFieldCount) {
        throw fail("a record has at most " + std::to_string(kMaxFieldCount) + " fields");
      }
      layout.fields.push_back(std::move(column));
    }
  }
  if (layout.fields.empty()) throw Exception(Printable(name) + ": the layout has no fields");
  return layout;
}

std::string LayoutText(const RecordLayoutSpec& layout) {
  const auto lineName = [](const FieldDesc& f) -> const std::string& {
    return f.bits ? f.bits->Range().unit : f.name;
  };
  std::size_t width = 0;
  for (const FieldDesc& f : layout.fields) width = std::max(width, lineName(f).size());
  std::string text;
  if (layout.headerBytes != 0) text += "header " + std::to_string(layout.headerBytes) + "\n";
  const std::span<const FieldDesc> fields = layout.fields;
  for (std::size_t i = 0; i < fields.size();) {
    const FieldDesc& f = fields[i];
    // The columns of one storage unit are one line.
    std::size_t end = i + 1;
    while (end < fields.size() && SharesUnit(fields[end - 1], fields[end])) ++end;
    const auto letters = FieldLettersOf(f);
    if (!letters) {
      throw Exception("Field " + std::to_string(i + 1) + " (type " +
                      std::to_string(TypeCode(f.type)) + ", " + std::to_string(f.length) +
                      " bytes) has no type a layout can name.");
    }
    const std::string& name = lineName(f);
    if (width > 0) text += name + std::string(width + 1 - name.size(), ' ');
    const std::string format =
        f.bits ? BitRangesText(fields.subspan(i, end - i)) : DisplayFormatText(f);
    text += *letters + (format.empty() ? "" : " " + format) + "\n";
    i = end;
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
