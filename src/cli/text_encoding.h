#pragma once

#include <string>
#include <string_view>

namespace recedit::cli {

// How a cell's bytes travel as text. A cell text is the file's bytes, each a Latin-1 character:
// in UTF-8 the bytes from 0x80 on take two bytes each, in Latin-1 each byte is itself.
enum class TextEncoding { Utf8, Latin1 };

// Sets encoding to the one --encoding names ("utf-8", "latin1" and their usual spellings);
// false for another name.
[[nodiscard]] bool ParseTextEncoding(std::string_view name, TextEncoding& encoding);

// cell (bytes) as the encoding writes it; a view of cell itself where nothing changes, else of
// scratch.
[[nodiscard]] std::string_view EncodeCellText(std::string_view cell, TextEncoding encoding,
                                              std::string& scratch);

// The bytes a text in the encoding stands for, into bytes (a view of text itself where nothing
// changes, else of scratch). Returns why the text cannot be read (a character outside Latin-1,
// bytes that are not UTF-8), or empty.
[[nodiscard]] std::string DecodeCellText(std::string_view text, TextEncoding encoding,
                                         std::string& scratch, std::string_view& bytes);

}  // namespace recedit::cli
