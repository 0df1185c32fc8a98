#include "layout_copybook_text.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "exception.h"
#include "field_codec.h"
#include "field_letters.h"
#include "printable.h"

namespace recedit {

namespace {

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// "pos.x" → "POS-X", "items[2]" → "ITEMS-2"; a name without a letter gets "F-" before it.
std::string CobolNameOf(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const bool keep =
        std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
    if (keep) {
      out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    } else if (!out.empty() && out.back() != '-') {
      out.push_back('-');
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  if (std::none_of(out.begin(), out.end(),
                   [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })) {
    out.insert(0, "F-");
  }
  if (out.size() > 30) out.resize(30);
  while (out.back() == '-') out.pop_back();
  return out;
}

// "9(5)" or "9" for n nines; the picture of digits with scale digits after the point.
std::string Digits(int digits, int scale) {
  const auto nines = [](int n) {
    return n <= 0 ? std::string() : n == 1 ? std::string("9") : "9(" + std::to_string(n) + ")";
  };
  if (scale <= 0) {
    return nines(digits) + (scale < 0 ? "P(" + std::to_string(-scale) + ")" : "");
  }
  if (scale >= digits) {
    return "V" + (scale > digits ? "P(" + std::to_string(scale - digits) + ")" : "") +
           nines(digits);
  }
  return nines(digits - scale) + "V" + nines(scale);
}

// The PIC and USAGE clauses of a field; empty when COBOL holds it in no type.
std::string Clauses(const FieldDesc& field) {
  const FieldType base = BaseType(field.Type);
  const TypeParams p = ParamsOf(field.Type);
  const int length = field.Length;
  const std::string sign = p.isSigned ? "S" : "";
  switch (base) {
    case FieldType::Asciiz:
    case FieldType::Hex:
    case FieldType::SpacedText:
    case FieldType::Ebcdic:
      return "PIC X(" + std::to_string(length) + ")";
    case FieldType::Unsigned:
    case FieldType::Signed:
    case FieldType::UnsignedBE:
    case FieldType::SignedBE: {
      // The digits GnuCOBOL gives this many bytes by default.
      const int digits = length == 1 ? 2 : length == 2 ? 4 : length == 4 ? 9 : length == 8 ? 18 : 0;
      if (digits == 0) return {};
      const bool isSigned = base == FieldType::Signed || base == FieldType::SignedBE;
      const bool big = base == FieldType::UnsignedBE || base == FieldType::SignedBE;
      return "PIC " + std::string(isSigned ? "S" : "") + Digits(digits, 0) +
             (big ? " BINARY" : " COMP-5");
    }
    case FieldType::Float:
      return length == 4 ? "COMP-1" : "COMP-2";
    case FieldType::FloatBE:
      return {};
    case FieldType::Packed:
      return "PIC " + sign + Digits(2 * length - 1, p.scale) + " COMP-3";
    case FieldType::Zoned: {
      const bool separate =
          p.isSigned && (p.sign == SignPlace::TrailingByte || p.sign == SignPlace::LeadingByte);
      std::string text = "PIC " + sign + Digits(separate ? length - 1 : length, p.scale);
      if (p.isSigned && p.sign != SignPlace::TrailingZone) {
        text += p.sign == SignPlace::LeadingZone   ? " SIGN LEADING"
                : p.sign == SignPlace::LeadingByte ? " SIGN LEADING SEPARATE"
                                                   : " SIGN TRAILING SEPARATE";
      }
      return text;
    }
  }
  return {};
}

}  // namespace

bool IsCobolName(const std::string& name) {
  return !name.empty() && name.size() <= 30 && name.front() != '-' && name.back() != '-' &&
         std::all_of(name.begin(), name.end(), IsNameChar) &&
         std::any_of(name.begin(), name.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

std::string LayoutCopybookText(const RecordLayoutSpec& layout, const std::string& recordName,
                               const std::string& source) {
  std::string text = "      * The record of " + Printable(source) + ", as recedit-cli wrote it.\n";
  if (layout.headerBytes != 0) {
    text += "      * The file has " + std::to_string(layout.headerBytes) +
            " bytes before its first record.\n";
  }
  text += "       01  " + recordName + ".\n";
  std::unordered_set<std::string> used;
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const FieldDesc& f = layout.fields[i];
    const std::string clauses = Clauses(f);
    if (clauses.empty()) {
      const auto letters = FieldLettersOf(f);
      throw Exception("Field " + std::to_string(i + 1) + " (" +
                      (letters ? *letters : "type " + std::to_string(TypeCode(f.Type))) +
                      ") has no COBOL type that holds its bytes.");
    }
    std::string name = f.Name.empty() ? std::string("FILLER") : CobolNameOf(f.Name);
    // Two fields of one name would need qualifying that a flat record cannot give.
    if (name != "FILLER" && !used.insert(name).second) {
      name = CobolNameOf(name + "-" + std::to_string(i + 1));
    }
    if (BaseType(f.Type) == FieldType::Ebcdic ||
        (BaseType(f.Type) == FieldType::Zoned && ParamsOf(f.Type).page != CodePage::Ascii)) {
      text += "      * " + name + " is EBCDIC.\n";
    }
    text += "           05  " + name + "\n               " + clauses + ".\n";
  }
  return text;
}

}  // namespace recedit
