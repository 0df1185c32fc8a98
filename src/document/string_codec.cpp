#include <cstring>

#include "codec_rows.h"

namespace recedit {

namespace {

// Text up to the first zero byte; the bytes after it are kept where a cell stores the field.
class StringCodec final : public FieldCodec {
 public:
  using FieldCodec::FieldCodec;

  // Strings of any length were always read.
  [[nodiscard]] bool LengthReadable(std::uint16_t) const override { return true; }

  [[nodiscard]] std::string_view Decode(const std::uint8_t* source, std::uint16_t length,
                                        char*) const override {
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(source, 0, length));
    return {reinterpret_cast<const char*>(source),
            zero ? static_cast<std::size_t>(zero - source) : length};
  }

  [[nodiscard]] bool KeepsBytesAfterText() const override { return true; }
  [[nodiscard]] bool TextIsBytes() const override { return true; }
  [[nodiscard]] bool ZeroEndsText() const override { return true; }

  [[nodiscard]] CSpelling CSpellingOf(std::uint16_t) const override { return {"char", true}; }

  [[nodiscard]] std::string_view DecodeStored(const std::uint8_t* source, std::uint16_t length,
                                              char* scratch) const override {
    const std::string_view text = Decode(source, length, scratch);
    if (text.size() == length) return text;
    std::size_t end = length;
    while (end > text.size() && source[end - 1] == 0) --end;
    return {reinterpret_cast<const char*>(source), end};
  }

  void Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const override {
    const std::size_t n = std::min<std::size_t>(text.size(), length);
    if (n > 0) std::memcpy(dest, text.data(), n);
    if (length > n) std::memset(dest + n, 0, length - n);
  }

  [[nodiscard]] bool IsValue(std::string_view, std::uint16_t) const override { return true; }

  [[nodiscard]] bool PrefixAllowed(std::string_view text, std::uint16_t length) const override {
    // A zero byte would end the string; no key types one.
    return text.size() < std::max<std::size_t>(length, 1) &&
           text.find('\0') == std::string_view::npos;
  }

  bool KeepEdit(std::string& text, std::uint16_t length) const override {
    return Fit(text, length, true);
  }

  [[nodiscard]] bool Fit(std::string& text, std::uint16_t length, bool store) const override {
    // A Length of 0 holds no more than a Length of 1: the empty text, which therefore fits.
    const std::size_t room = length > 0 ? length - 1u : 0u;
    if (text.size() <= room) return false;
    if (store) text.resize(room);
    return true;
  }

  bool ConvertFrom(std::string& out, std::string_view source, const FieldCodec&) const override {
    // assign copes with source lying inside out.
    out.assign(source.data(), source.size());
    return true;
  }
};

}  // namespace

const FieldCodec& AsciizCodec() {
  static const StringCodec codec({FieldType::Asciiz, "ASCIIZ string", FieldKind::String, false,
                                  false, 0, 65534, "", true, 's', "zero-terminated string",
                                  "string"});
  return codec;
}

}  // namespace recedit
