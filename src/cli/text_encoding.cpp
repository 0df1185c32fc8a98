/*
 * Converts cell bytes to and from the text encoding the user names. Latin-1 passes through as a
 * view. For UTF-8, DecodeCellText copies ASCII bytes and has NextCodePoint read each longer
 * sequence, accepting only code points that fit one byte.
 */
#include "text_encoding.h"

#include <algorithm>
#include <cstdio>

#include "latin1_text.h"

namespace recedit::cli {
namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The code point of the UTF-8 sequence at text[i], its length in n; false when the bytes there
// are no UTF-8 (overlong forms and surrogates included).
bool NextCodePoint(std::string_view text, std::size_t i, char32_t& code, std::size_t& n) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and
  // leads above 0xF4 pass 0x10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return false;
  n = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (i + n > text.size()) return false;
  // The mask keeps the lead's payload bits: 0x1F for n = 2. For C3 A9 that gives 3, then (3 << 6)
  // | 0x29 = 0xE9.
  code = lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Indexed by n, the smallest code point that needs that many bytes; a lower one is an overlong
  // form.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  return code >= least[n] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

std::string CodePointName(char32_t code) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  return name;
}

}  // namespace

bool ParseTextEncoding(std::string_view name, TextEncoding& encoding) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "utf-8" || lower == "utf8") {
    encoding = TextEncoding::Utf8;
  } else if (lower == "latin1" || lower == "latin-1" || lower == "iso-8859-1") {
    encoding = TextEncoding::Latin1;
  } else {
    return false;
  }
  return true;
}

std::string_view EncodeCellText(std::string_view cell, TextEncoding encoding,
                                std::string& scratch) {
  if (encoding == TextEncoding::Latin1) return cell;
  return Latin1AsUtf8(cell, scratch);
}

std::string DecodeCellText(std::string_view text, TextEncoding encoding, std::string& scratch,
                           std::string_view& bytes) {
  bytes = text;
  if (encoding == TextEncoding::Latin1 || IsAscii(text)) return {};
  // text must not be a view of scratch, which is overwritten from here on.
  scratch.clear();
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      scratch += text[i++];
      continue;
    }
    char32_t code = 0;
    std::size_t n = 0;
    if (!NextCodePoint(text, i, code, n)) {
      // The position is counted from 1.
      return "byte " + std::to_string(i + 1) +
             " is not UTF-8; --encoding latin1 takes the table's bytes as they are";
    }
    if (code > 0xFF) {
      return "'" + std::string(text.substr(i, n)) + "' (" + CodePointName(code) +
             ") is not a Latin-1 character, which a cell's byte holds; --encoding latin1 takes "
             "the table's bytes as they are";
    }
    scratch += static_cast<char>(code);
    i += n;
  }
  bytes = scratch;
  return {};
}

}  // namespace recedit::cli
