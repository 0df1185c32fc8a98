/*
 * Writes a record layout as C source. Each field gets a unique member name and the declaration its
 * codec spells, and the offsets are then asserted from the running sum of field lengths. The names
 * are kept in field order so that the assertions refer to the same members as the struct.
 */
#include "layout_c_text.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "field_codec.h"

namespace recedit {
namespace {

// The keywords of C11. The search is linear, so their order is free, but the array size must grow
// with the list.
constexpr std::array<std::string_view, 44> kKeywords = {
    "auto",           "break",        "case",     "char",     "const",      "continue",
    "default",        "do",           "double",   "else",     "enum",       "extern",
    "float",          "for",          "goto",     "if",       "inline",     "int",
    "long",           "register",     "restrict", "return",   "short",      "signed",
    "sizeof",         "static",       "struct",   "switch",   "typedef",    "union",
    "unsigned",       "void",         "volatile", "while",    "_Alignas",   "_Alignof",
    "_Atomic",        "_Bool",        "_Complex", "_Generic", "_Imaginary", "_Noreturn",
    "_Static_assert", "_Thread_local"};

bool IsIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The field's name as an identifier that no other member has.
std::string MemberName(const FieldDesc& field, std::size_t index, std::set<std::string>& used) {
  // A run of other characters becomes one underscore, and none is put at the start: "items[2]"
  // gives "items_", "2", "_", and the trimming below leaves "items_2".
  std::string name;
  for (char c : field.name) {
    if (IsIdentChar(c)) {
      name.push_back(c);
    } else if (!name.empty() && name.back() != '_') {
      name.push_back('_');
    }
  }
  while (!name.empty() && name.back() == '_' && name.size() > 1) name.pop_back();
  if (name.empty() || name == "_") name = "field" + std::to_string(index + 1);
  if (name[0] >= '0' && name[0] <= '9') name = "f_" + name;
  // The name is not empty and has no leading digit or foreign character by now, so only a keyword
  // fails this test: "int" becomes "int_".
  if (!IsCIdentifier(name)) name += "_";
  const std::string base = name;
  // Counts up until the name is free, which also steps past a field that already has the numbered
  // name: a second "x" becomes "x_2", or "x_3" if that is taken.
  for (int n = 2; !used.insert(name).second; ++n) name = base + "_" + std::to_string(n);
  return name;
}

// The member's declaration, as the field's type spells it.
std::string Declaration(const FieldDesc& field, const std::string& name) {
  const FieldCodec& type = CodecOrString(field.type);
  const CSpelling spelling = type.CSpellingOf(field.length);
  std::string decl = spelling.type + " " + name;
  // The array count is the field's length in bytes, so the element type has to be one byte wide
  // for the size assertion to hold.
  if (spelling.array) decl += "[" + std::to_string(field.length) + "]";
  decl += ";";
  if (type.BigEndian()) decl += " /* big-endian */";
  return decl;
}

}  // namespace

bool IsCIdentifier(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  if (!std::all_of(name.begin(), name.end(), IsIdentChar)) return false;
  // C is case-sensitive, and so is this comparison: "Int" is accepted.
  return std::find(kKeywords.begin(), kKeywords.end(), name) == kKeywords.end();
}

std::string LayoutCText(const RecordLayoutSpec& layout, const std::string& structName,
                        const std::string& source) {
  std::string text = "/* The records of " + source + " */\n";
  text += "#include <assert.h>\n#include <stddef.h>\n#include <stdint.h>\n\n";
  // The header bytes are only mentioned in a comment; the struct and its offsets start at the
  // record.
  if (layout.headerBytes != 0) {
    text += "/* A file starts with " + std::to_string(layout.headerBytes) +
            " header bytes before the first record. */\n";
  }
  std::set<std::string> used;
  std::vector<std::string> names;
  text += "struct __attribute__((packed)) " + structName + " {\n";
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    names.push_back(MemberName(layout.fields[i], i, used));
    text += "  " + Declaration(layout.fields[i], names.back()) + "\n";
  }
  text += "};\n\n";
  // Lengths 4, 2 and 8 give offsets 0, 4 and 6 and a size of 14, which holds only because the
  // struct is packed. A codec whose C type differs in size from the field makes the generated
  // header fail to compile.
  std::uint64_t offset = 0;
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    text += "static_assert(offsetof(struct " + structName + ", " + names[i] +
            ") == " + std::to_string(offset) + ", \"offset of " + names[i] + "\");\n";
    offset += layout.fields[i].length;
  }
  text += "static_assert(sizeof(struct " + structName + ") == " + std::to_string(offset) +
          ", \"size of struct " + structName + "\");\n";
  return text;
}

}  // namespace recedit
