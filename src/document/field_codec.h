#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cell_number.h"
#include "field_desc.h"
#include "integer_field.h"

namespace recedit {

// Decimal: packed and zoned numbers with a scale, read and summed exactly.
enum class FieldKind { String, Integer, Float, Bytes, Decimal };

// What a type is, as its row of the table of types states it.
struct FieldTypeRow {
  FieldType type;
  const char* name;
  FieldKind kind;
  bool isSigned;
  bool bigEndian;
  std::uint16_t minLength;
  std::uint16_t maxLength;
  const char* defaultText;
  // One of the file format's first two types, whose texts convert among themselves as texts.
  bool original;
  // The type's letter in field lists and layout files ("s32", "u2be": "be" follows big-endian
  // types), and what it stands for in help texts.
  char letter;
  const char* meaning;
  // What a refused text is not: "'x' is not a valid <valueWord> value".
  const char* valueWord;
};

// How a field is declared as a member of a C struct: type, and whether it is an array of its
// length ("char name[32]") or one value ("uint16_t name").
struct CSpelling {
  std::string type;
  bool array;
};

// The part of an edited text that a typed key replaces: [start, end).
struct TextSpan {
  std::size_t start;
  std::size_t end;
  [[nodiscard]] bool Empty() const { return start == end; }
};

// What a key typed into a cell does.
struct KeyVerdict {
  enum class Action { Take, Refuse, RefuseWithBeep };
  Action action = Action::Take;
  // With Take: the text the editor holds before the key goes in, the caret after the key's place.
  std::optional<std::string> textBefore{};
};

// Everything one field type does with its bytes and its cell texts. Every type is one codec; a
// new type is a new codec (its row included) and its entry in Codecs. Calls are per field, never
// per byte.
class FieldCodec {
 public:
  explicit FieldCodec(const FieldTypeRow& row) : row_(row) {}
  virtual ~FieldCodec() = default;
  FieldCodec(const FieldCodec&) = delete;
  FieldCodec& operator=(const FieldCodec&) = delete;

  [[nodiscard]] FieldType Type() const { return row_.type; }
  // "ASCIIZ string", "Unsigned integer", ...
  [[nodiscard]] const char* Name() const { return row_.name; }
  [[nodiscard]] FieldKind Kind() const { return row_.kind; }
  [[nodiscard]] bool IsSigned() const { return row_.isSigned; }
  [[nodiscard]] bool BigEndian() const { return row_.bigEndian; }
  [[nodiscard]] bool Original() const { return row_.original; }
  [[nodiscard]] std::uint16_t MinLength() const { return row_.minLength; }
  [[nodiscard]] std::uint16_t MaxLength() const { return row_.maxLength; }
  // The text a new cell holds: "0" for numbers, "" otherwise.
  [[nodiscard]] const char* DefaultText() const { return row_.defaultText; }
  [[nodiscard]] char Letter() const { return row_.letter; }
  [[nodiscard]] const char* Meaning() const { return row_.meaning; }
  [[nodiscard]] const char* ValueWord() const { return row_.valueWord; }
  // What follows the length in a field's letters: "be" of big-endian types, a decimal's scale
  // and sign (".2u"), an EBCDIC text's code page ("/1047").
  [[nodiscard]] virtual std::string LettersSuffix() const { return BigEndian() ? "be" : ""; }
  // The type of the codec's letter whose letters end in suffix; nullopt when none does.
  [[nodiscard]] virtual std::optional<FieldType> TypeOfLettersSuffix(
      std::string_view suffix) const {
    return suffix == LettersSuffix() ? std::optional(Type()) : std::nullopt;
  }
  // The lengths a field may take when they are no range ("4 or 8"); empty for a range.
  [[nodiscard]] virtual std::string_view LengthChoices() const { return {}; }

  // The widest text a field of this length shows, which its column must fit; empty when the
  // column keeps its own width.
  [[nodiscard]] virtual std::string WidestText(std::uint16_t length) const;
  // True when no text of the type needs quoting or escaping in a table of texts, and each is
  // ASCII (no text encoding changes it).
  [[nodiscard]] virtual bool PlainTexts() const { return false; }
  // True when each character of a text is one byte of the field (texts of every code page).
  [[nodiscard]] virtual bool TextIsBytes() const { return false; }
  // True when the text ends at the first zero byte, so that equal texts are equal bytes up to it.
  [[nodiscard]] virtual bool ZeroEndsText() const { return false; }
  // The PIC and USAGE clauses of the field in a COBOL record ("PIC X(8)", "COMP-1"); empty when
  // COBOL holds it in no type.
  [[nodiscard]] virtual std::string CobolClauses(std::uint16_t length) const {
    return "PIC X(" + std::to_string(length) + ")";
  }
  // True when its characters or digits are EBCDIC.
  [[nodiscard]] virtual bool InEbcdic() const { return false; }
  // The field's member in a C struct.
  [[nodiscard]] virtual CSpelling CSpellingOf(std::uint16_t length) const;
  // What the bytes are when they are a binary number; nullopt otherwise.
  [[nodiscard]] virtual std::optional<BinaryNumber> BinaryForm() const { return std::nullopt; }

  // Ordering: true when cells order by the number they hold (NumberOf), not by their text.
  [[nodiscard]] virtual bool OrdersByNumber() const { return false; }
  // True when NumberOf gives reals (CellNumber::real), not integers.
  [[nodiscard]] virtual bool RealNumbers() const { return false; }
  // Decimal numbers (CellNumber::units): their digits after the point; nullopt for others.
  [[nodiscard]] virtual std::optional<int> DecimalScale() const { return std::nullopt; }
  // The number a text stands for in a field of this length, as sorting and statistics read it.
  [[nodiscard]] virtual CellNumber NumberOf(std::string_view text, std::uint16_t length) const;
  // True when texts are digits of bytes, so that a shorter text compares as if padded with zeros.
  [[nodiscard]] virtual bool TextsPadWithZeros() const { return false; }

  // Checks of texts that come from outside (imports): true when text is already what a cell of
  // the field holds (a quick check; false when unsure).
  [[nodiscard]] virtual bool HoldsAsItStands(std::string_view, std::uint16_t) const {
    return false;
  }
  // True when a text that is no value of the type is refused for its size, not its form (a
  // decimal number beyond every float).
  [[nodiscard]] virtual bool RefusedForSize(std::string_view) const { return false; }
  // What a field of this length holds, for the message that given, read as fitted, does not fit:
  // "at most 255", "-128 to 127", ...
  [[nodiscard]] virtual std::string Limits(std::string_view given, std::string_view fitted,
                                           std::uint16_t length) const;

  // True when a field of this type may have this length (floats: 4 or 8 only).
  [[nodiscard]] virtual bool LengthAllowed(std::uint16_t length) const;
  // The allowed length nearest to length from below (floats: 4 up to 7, 8 from there).
  [[nodiscard]] virtual std::uint16_t AllowedLength(std::uint16_t length) const;
  // True when a file's field table may give this length.
  [[nodiscard]] virtual bool LengthReadable(std::uint16_t length) const;

  // Room in chars that Decode needs in its scratch.
  [[nodiscard]] virtual std::size_t DecodeRoom(std::uint16_t length) const;
  // The most bytes DecodeStored can give for a field of this length.
  [[nodiscard]] std::size_t TextRoom(std::uint16_t length) const {
    return std::max<std::size_t>(DecodeRoom(length), length);
  }
  // The cell text of the field's length bytes; a view of source or of scratch.
  [[nodiscard]] virtual std::string_view Decode(const std::uint8_t* source, std::uint16_t length,
                                                char* scratch) const = 0;
  // What a cell keeps of the field so that a save writes back what was read (strings keep their
  // bytes after the first zero, up to the last non-zero one); Decode for every other type.
  [[nodiscard]] virtual std::string_view DecodeStored(const std::uint8_t* source,
                                                      std::uint16_t length, char* scratch) const;
  // True when a cell keeps bytes after its text (DecodeStored), which Encode writes back.
  [[nodiscard]] virtual bool KeepsBytesAfterText() const { return false; }
  // Writes the field's length bytes for text. Throws ValueRefused for a text the type does not
  // read.
  virtual void Encode(std::string_view text, std::uint16_t length, std::uint8_t* dest) const = 0;
  // True when Encode writes text as it stands, cutting nothing but a string.
  [[nodiscard]] virtual bool IsValue(std::string_view text, std::uint16_t length) const = 0;
  // True when typing can still make text a value of the field (a string: length - 1 bytes at
  // most, none of them zero).
  [[nodiscard]] virtual bool PrefixAllowed(std::string_view text, std::uint16_t length) const = 0;
  // The key check: key typed over selection of the cell's text.
  [[nodiscard]] virtual KeyVerdict CheckKey(std::string_view text, TextSpan selection, char key,
                                            std::uint16_t length) const;
  // What the in-place editor keeps of text, which may not have come through the key check.
  // True when something was refused.
  virtual bool KeepEdit(std::string& text, std::uint16_t length) const = 0;
  // True when text does not fit a field of this length; with store, text becomes what the field
  // holds. May throw ValueRefused for a text that is no value.
  [[nodiscard]] virtual bool Fit(std::string& text, std::uint16_t length, bool store) const = 0;
  // The text of source, written for a field of from, as this type's text; out may be the same
  // object as source. False when the value is lost (out is then the default text).
  virtual bool ConvertFrom(std::string& out, std::string_view source, const FieldCodec& from) const;
  // The integer of a number text; nullopt when it is none (and for types that are no integers).
  [[nodiscard]] virtual std::optional<IntegerValue> IntegerOf(std::string_view text) const;

 protected:
  // Throws ValueRefused "'<text>' is not a valid <valueWord> value".
  [[noreturn]] void Refuse(std::string_view text) const;
  // With text == "0": true when key starts a new value in its place.
  [[nodiscard]] virtual bool ReplacesLoneZero(char key) const;
  // ConvertFrom's reading of a text without blanks: false when the type does not read it.
  [[nodiscard]] virtual bool ReadValueText(std::string& text) const;
  // Cuts from the end what typing could not have added; the default text for nothing. True when
  // something was cut.
  bool KeepTypedPrefix(std::string& text, std::uint16_t length) const;

 private:
  FieldTypeRow row_;
};

// The codec of a type; null for a code no type has.
[[nodiscard]] const FieldCodec* CodecOf(FieldType type);
// The codec a record's field is read and written with: a code no type has is a string.
[[nodiscard]] const FieldCodec& CodecOrString(FieldType type);
// The codec a column's cells are shown and typed with: its display format's when it has one that
// fits its type and length, its type's otherwise.
[[nodiscard]] const FieldCodec* CodecOf(const FieldDesc& field);
[[nodiscard]] const FieldCodec& CodecOrString(const FieldDesc& field);
// Every codec, in the order the type list shows them: the two original types first.
[[nodiscard]] std::span<const FieldCodec* const> Codecs();

}  // namespace recedit
