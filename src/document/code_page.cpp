/*
 * Builds the byte tables between the EBCDIC pages and Latin-1 by asking iconv, and maps page
 * numbers to the enum and back. CodePageMapOf makes a page's two tables on the first request for
 * it and returns the same object from then on, so callers can hold the reference and conversions
 * need no further iconv call.
 */
#include "code_page.h"

#include <iconv.h>

#include <string>

#include "exception.h"

namespace recedit {

namespace {

// Converts each of the 256 bytes alone: the pages have no shift states.
std::array<std::uint8_t, 256> Convert(const char* from, const char* to) {
  // iconv_open takes the target first, the reverse of this function's parameters, and reports
  // failure as -1 cast to the handle type, not as null.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw Exception(std::string("This system cannot convert ") + from + " to " + to + ".");
  }
  std::array<std::uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char out = '?';
    char* inPtr = &in;
    char* outPtr = &out;
    std::size_t inLeft = 1;
    std::size_t outLeft = 1;
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (done == static_cast<std::size_t>(-1)) {
      // cd is a plain handle that no destructor releases, so it is closed before the throw.
      iconv_close(cd);
      throw Exception(std::string("This system converts byte ") + std::to_string(b) + " of " +
                      from + " to no " + to + " character.");
    }
    table[b] = static_cast<std::uint8_t>(out);
  }
  iconv_close(cd);
  return table;
}

CodePageMap MapOf(const char* name) {
  return {Convert(name, "ISO-8859-1"), Convert("ISO-8859-1", name)};
}

}  // namespace

std::optional<CodePage> CodePageNamed(std::string_view number) {
  if (number == "037" || number == "37") return CodePage::Ibm037;
  if (number == "1047") return CodePage::Ibm1047;
  if (number == "500") return CodePage::Ibm500;
  return std::nullopt;
}

std::string UnknownCodePageMessage(std::string_view number) {
  return "--codepage: '" + std::string(number) + "' is none of 037, 1047 and 500";
}

const char* CodePageNumber(CodePage page) {
  switch (page) {
    case CodePage::Ibm037:
      return "037";
    case CodePage::Ibm1047:
      return "1047";
    case CodePage::Ibm500:
      return "500";
    case CodePage::Ascii:
      break;
  }
  return "";
}

const CodePageMap& CodePageMapOf(CodePage page) {
  switch (page) {
    // If MapOf throws, the static stays unmade and the next call tries again; threads arriving
    // together wait for the one building it.
    case CodePage::Ibm037: {
      static const CodePageMap map = MapOf("IBM037");
      return map;
    }
    case CodePage::Ibm1047: {
      static const CodePageMap map = MapOf("IBM1047");
      return map;
    }
    case CodePage::Ibm500: {
      static const CodePageMap map = MapOf("IBM500");
      return map;
    }
    case CodePage::Ascii:
      break;
  }
  static const CodePageMap identity = [] {
    CodePageMap map{};
    for (unsigned b = 0; b < 256; ++b) {
      map.toLatin1[b] = map.fromLatin1[b] = static_cast<std::uint8_t>(b);
    }
    return map;
  }();
  return identity;
}

}  // namespace recedit
