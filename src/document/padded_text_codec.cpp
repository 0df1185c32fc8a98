#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "code_page.h"
#include "codec_rows.h"

namespace recedit {

namespace {

// Text that fills its field, padded with spaces: the cell shows it without its trailing spaces,
// each byte as the Latin-1 character the code page gives it (ASCII: the byte itself).
class PaddedTextCodec final : public FieldCodec {
 public:
  PaddedTextCodec(const FieldTypeRow& row, CodePage page)
      : FieldCodec(row),
        map_(CodePageMapOf(page)),
        space_(map_.fromLatin1[' ']),
        identity_(page == CodePage::Ascii) {}

  [[nodiscard]] bool LengthReadable(std::uint16_t) const override { return true; }
  [[nodiscard]] bool TextIsBytes() const override { return true; }
  [[nodiscard]] bool InEbcdic() const override { return BaseType(Type()) == FieldType::Ebcdic; }
  [[nodiscard]] CSpelling CSpellingOf(std::uint16_t) const override { return {"char", true}; }
  // EBCDIC texts name a code page other than 037.
  [[nodiscard]] std::string LettersSuffix() const override {
    const CodePage page = ParamsOf(Type()).page;
    return page == CodePage::Ascii ? "" : std::string("/") + CodePageNumber(page);
  }
  [[nodiscard]] std::optional<FieldType> TypeOfLettersSuffix(
      std::string_view suffix) const override {
    if (BaseType(Type()) == FieldType::SpacedText) {
      return suffix.empty() ? std::optional(Type()) : std::nullopt;
    }
    for (const CodePage page : {CodePage::Ibm037, CodePage::Ibm1047, CodePage::Ibm500}) {
      if (suffix.empty() || suffix == std::string("/") + CodePageNumber(page)) {
        return EbcdicTextType(page);
      }
    }
    return std::nullopt;
  }
  [[nodiscard]] std::size_t DecodeRoom(std::uint16_t length) const override { return length; }

  [[nodiscard]] std::string_view Decode(const std::uint8_t* source, std::uint16_t length,
                                        char* scratch) const override {
    const std::size_t end = TextEnd(source, length);
    if (identity_) {
      return {reinterpret_cast<const char*>(source), end};
    }
    // Read once: the characters written could otherwise be the map's own bytes.
    const std::uint8_t* toLatin1 = map_.toLatin1.data();
    for (std::size_t i = 0; i < end; ++i) scratch[i] = static_cast<char>(toLatin1[source[i]]);
    return {scratch, end};
  }

  void Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const override {
    const std::size_t n = std::min<std::size_t>(text.size(), length);
    for (std::size_t i = 0; i < n; ++i) {
      dest[i] = map_.fromLatin1[static_cast<unsigned char>(text[i])];
    }
    if (length > n) std::memset(dest + n, space_, length - n);
  }

  [[nodiscard]] bool IsValue(std::string_view text, std::uint16_t length) const override {
    return text.size() <= length;
  }
  [[nodiscard]] bool PrefixAllowed(std::string_view text, std::uint16_t length) const override {
    return text.size() <= length;
  }
  bool KeepEdit(std::string& text, std::uint16_t length) const override {
    return Fit(text, length, true);
  }
  [[nodiscard]] bool Fit(std::string& text, std::uint16_t length, bool store) const override {
    if (text.size() <= length) return false;
    if (store) text.resize(length);
    return true;
  }
  bool ConvertFrom(std::string& out, std::string_view source, const FieldCodec&) const override {
    out.assign(source.data(), source.size());
    return true;
  }

 private:
  // The length of the text before the padding. Padding is mostly long: eight bytes of it are
  // looked at together, and the last byte of text is found in its word.
  [[nodiscard]] std::size_t TextEnd(const std::uint8_t* source, std::size_t end) const {
    constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
    for (; end >= 8; end -= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, source + end - 8, 8);
      if (const std::uint64_t text = word ^ kEveryByte * space_) {
        const int after = std::endian::native == std::endian::little ? std::countl_zero(text)
                                                                     : std::countr_zero(text);
        return end - static_cast<std::size_t>(after / 8);
      }
    }
    while (end > 0 && source[end - 1] == space_) --end;
    return end;
  }

  const CodePageMap& map_;
  std::uint8_t space_;
  bool identity_;  // the bytes are the text's own
};

}  // namespace

std::unique_ptr<FieldCodec> MakePaddedTextCodec(FieldType type) {
  if (BaseType(type) == FieldType::SpacedText) {
    return std::make_unique<PaddedTextCodec>(
        FieldTypeRow{type, "Space-padded text", FieldKind::String, false, false, 1, 65534, "",
                     false, 'a', "space-padded text", "text"},
        CodePage::Ascii);
  }
  const CodePage page =
      ParamsOf(type).page == CodePage::Ascii ? CodePage::Ibm037 : ParamsOf(type).page;
  return std::make_unique<PaddedTextCodec>(
      FieldTypeRow{type, "EBCDIC text", FieldKind::String, false, false, 1, 65534, "", false, 'e',
                   "EBCDIC text (eN/1047 and eN/500 other code pages)", "text"},
      page);
}

}  // namespace recedit
