#include "field_codec.h"

#include <algorithm>
#include <cstring>

#include "exception.h"
#include "float_field.h"
#include "hex_field.h"
#include "integer_field.h"

namespace recedit {

namespace {

[[noreturn]] void Refuse(std::string_view text, const char* what) {
  std::string message;
  message.append("'").append(text).append("' is not a valid ").append(what).append(" value");
  throw EConvertError(message);
}

std::uint64_t LoadBits(const std::uint8_t* source, std::uint16_t size, bool bigEndian) {
  return LoadInteger(source, size, false, bigEndian).magnitude;
}

void StoreBits(std::uint64_t bits, std::uint16_t length, bool bigEndian, std::uint8_t* dest) {
  StoreInteger({false, bits}, length, bigEndian, dest);
}

std::uint64_t LargestFloat(std::uint16_t size, bool negative) {
  const std::uint64_t bits = size == 4 ? 0x7f7fffffu : 0x7fefffffffffffffu;
  const std::uint64_t sign = size == 4 ? 0x80000000u : 0x8000000000000000u;
  return negative ? bits | sign : bits;
}

}  // namespace

std::size_t DecodeRoom(const FieldTypeInfo& type, std::uint16_t length) {
  switch (type.kind) {
    case FieldKind::Bytes:
      return 2u * length;
    case FieldKind::Float:
      return kFloatTextRoom;
    default:
      return kIntegerTextRoom;
  }
}

std::string_view DecodeTypedField(const FieldTypeInfo& type, const std::uint8_t* source,
                                  std::uint16_t length, char* scratch) {
  switch (type.kind) {
    case FieldKind::Integer:
      return FormatInteger(LoadInteger(source, length, type.isSigned, type.bigEndian), scratch);
    case FieldKind::Float:
      return FormatFloat(LoadBits(source, length, type.bigEndian), length, scratch);
    case FieldKind::Bytes:
      FormatHex(source, length, scratch);
      return {scratch, 2u * length};
    case FieldKind::String:
      break;
  }
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(source, 0, length));
  return {reinterpret_cast<const char*>(source),
          zero ? static_cast<std::size_t>(zero - source) : length};
}

void EncodeTypedField(const FieldTypeInfo& type, std::string_view text, std::uint16_t length,
                      std::uint8_t* dest) {
  switch (type.kind) {
    case FieldKind::Integer:
      if (const auto value = ParseInteger(text)) {
        return StoreInteger(*value, length, type.bigEndian, dest);
      }
      Refuse(text, "integer");
    case FieldKind::Float:
      if (const auto bits = ParseFloat(text, length)) {
        return StoreBits(*bits, length, type.bigEndian, dest);
      }
      Refuse(text, "floating point");
    case FieldKind::Bytes:
      if (IsHexText(text)) return StoreHex(text, length, dest);
      Refuse(text, "hex");
    case FieldKind::String:
      break;
  }
  const std::size_t n = std::min<std::size_t>(text.size(), length);
  if (n > 0) std::memcpy(dest, text.data(), n);
  if (length > n) std::memset(dest + n, 0, length - n);
}

bool ReadTypedText(const FieldTypeInfo& type, std::string& out, std::string_view source) {
  std::string text(source);
  std::erase(text, ' ');
  if (text.empty()) text = type.defaultText;
  bool ok = true;
  switch (type.kind) {
    case FieldKind::Integer:
      if (const auto value = ParseInteger(text)) {
        char buf[kIntegerTextRoom];
        text = FormatInteger(*value, buf);
      } else {
        ok = false;
      }
      break;
    case FieldKind::Float:
      ok = ParseFloat(text, 8).has_value() || ParseFloat(text, 4).has_value();
      break;
    case FieldKind::Bytes:
      ok = IsHexText(text);
      UpperHex(text);
      break;
    case FieldKind::String:
      break;
  }
  out = ok ? std::move(text) : std::string(type.defaultText);
  return ok;
}

bool FitTypedText(const FieldTypeInfo& type, std::string& text, std::uint16_t length, bool store) {
  switch (type.kind) {
    case FieldKind::Integer: {
      const auto value = ParseInteger(text);
      if (!value) Refuse(text, "integer");
      const bool fits = IntegerFits(*value, length, type.isSigned);
      if (!fits && store) {
        char buf[kIntegerTextRoom];
        text = FormatInteger(CutInteger(*value, length, type.isSigned), buf);
      }
      return !fits;
    }
    case FieldKind::Float: {
      const auto bits = ParseFloat(text, length);
      if (store) {
        const bool negative = !text.empty() && text.front() == '-';
        char buf[kFloatTextRoom];
        text = FormatFloat(bits ? *bits : LargestFloat(length, negative), length, buf);
      }
      return !bits;
    }
    case FieldKind::Bytes: {
      const bool fits = text.size() <= 2u * length;
      if (!fits && store) text.resize(2u * length);
      return !fits;
    }
    case FieldKind::String:
      break;
  }
  return false;
}

bool TypedPrefixAllowed(const FieldTypeInfo& type, std::string_view text, std::uint16_t length) {
  switch (type.kind) {
    case FieldKind::Integer:
      return IsIntegerPrefix(text, length, type.isSigned);
    case FieldKind::Float:
      return IsFloatPrefix(text, length);
    case FieldKind::Bytes:
      return text.size() <= 2u * length && IsHexText(text);
    case FieldKind::String:
      break;
  }
  // A zero byte would end the string; no key types one.
  return text.size() < std::max<std::size_t>(length, 1) &&
         text.find('\0') == std::string_view::npos;
}

bool KeepTypedEdit(const FieldTypeInfo& type, std::string& text, std::uint16_t length) {
  bool refused = false;
  if (type.kind == FieldKind::Bytes) {
    const std::size_t before = text.size();
    std::erase_if(text, [](char c) { return !IsHexText(std::string_view(&c, 1)); });
    UpperHex(text);
    refused = text.size() != before;
  } else if (type.kind == FieldKind::Integer) {
    const bool negative = type.isSigned && !text.empty() && text.front() == '-';
    const std::size_t before = text.size();
    std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
    refused = text.size() + (negative ? 1 : 0) != before;
    const std::size_t digit = text.find_first_not_of('0');
    if (digit == std::string::npos) {
      // A lone "-" or "-0" is on its way to a negative value.
      text = text.empty() && negative ? "" : "0";
    } else {
      text.erase(0, digit);
    }
    if (negative) text.insert(0, 1, '-');
  }
  if (type.kind != FieldKind::Integer && text.empty()) text = type.defaultText;
  // What typing could not have added is cut from the end.
  while (!text.empty() && !TypedPrefixAllowed(type, text, length)) {
    text.pop_back();
    refused = true;
  }
  if (text.empty()) text = type.defaultText;
  return refused;
}

}  // namespace recedit
