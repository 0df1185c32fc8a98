#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "field_desc.h"

namespace recedit {

// A code page's bytes as Latin-1 characters and back, as glibc's iconv converts them. The three
// EBCDIC pages hold all of Latin-1, so every byte has its character and every character its byte.
struct CodePageMap {
  std::array<std::uint8_t, 256> toLatin1;
  std::array<std::uint8_t, 256> fromLatin1;
};

// Throws Exception when iconv lacks the page. Ascii: every byte is itself.
[[nodiscard]] const CodePageMap& CodePageMapOf(CodePage page);
// "037", "1047", "500"; "" for Ascii.
[[nodiscard]] const char* CodePageNumber(CodePage page);
// The EBCDIC page a user names ("037" or "37", "1047", "500"); nullopt for any other name.
[[nodiscard]] std::optional<CodePage> CodePageNamed(std::string_view number);
// The message for a name CodePageNamed refuses.
[[nodiscard]] std::string UnknownCodePageMessage(std::string_view number);

}  // namespace recedit
