#include "c_header_layout.h"

#include <clang-c/Index.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "bit_range.h"
#include "block_file.h"
#include "c_header_includes.h"
#include "c_header_module.h"
#include "c_header_search.h"
#include "exception.h"
#include "field_desc.h"
#include "formatted_codec.h"
#include "printable.h"

namespace recedit {
namespace {

std::string Text(CXString s) {
  const char* c = clang_getCString(s);
  std::string text = c ? c : "";
  clang_disposeString(s);
  return text;
}

// "file:line" of a cursor, as the header names them.
std::string Where(CXCursor cursor) {
  CXString file;
  unsigned line = 0;
  unsigned column = 0;
  clang_getPresumedLocation(clang_getCursorLocation(cursor), &file, &line, &column);
  return Text(file) + ":" + std::to_string(line);
}

struct IndexDeleter {
  void operator()(void* index) const { clang_disposeIndex(index); }
};
struct UnitDeleter {
  void operator()(CXTranslationUnitImpl* unit) const { clang_disposeTranslationUnit(unit); }
};
using IndexHandle = std::unique_ptr<void, IndexDeleter>;
using UnitHandle = std::unique_ptr<CXTranslationUnitImpl, UnitDeleter>;

struct ParsedHeader {
  IndexHandle index;
  UnitHandle unit;
};

// Parses the header as C for the target, its includes found as CHeaderSearchArguments says.
ParsedHeader Parse(const std::string& path, const CHeaderOptions& options) {
  const std::string text = ReadTextFile(path);
  CheckLiteralIncludes(path, text, options.includeDirs);
  std::vector<std::string> words = {"-x",
                                    "c",
                                    "-std=gnu11",
                                    "-target",
                                    options.target,
                                    "-resource-dir",
                                    RECEDIT_CLANG_RESOURCE_DIR,
                                    "-fno-spell-checking"};
  for (std::string& w : CHeaderSearchArguments(options)) words.push_back(std::move(w));
  std::vector<const char*> args;
  for (const std::string& w : words) args.push_back(w.c_str());
  ParsedHeader parsed{IndexHandle(clang_createIndex(0, 0)), nullptr};
  CXUnsavedFile unsaved{path.c_str(), text.data(), static_cast<unsigned long>(text.size())};
  CXTranslationUnit unit = nullptr;
  const CXErrorCode code = clang_parseTranslationUnit2(
      parsed.index.get(), path.c_str(), args.data(), static_cast<int>(args.size()), &unsaved, 1,
      CXTranslationUnit_SkipFunctionBodies | CXTranslationUnit_Incomplete, &unit);
  if (code != CXError_Success || !unit) {
    throw Exception(path + ": the header cannot be read as C for the target \"" + options.target +
                    "\"");
  }
  parsed.unit.reset(unit);
  const unsigned count = clang_getNumDiagnostics(unit);
  for (unsigned i = 0; i < count; ++i) {
    CXDiagnostic d = clang_getDiagnostic(unit, i);
    const CXDiagnosticSeverity severity = clang_getDiagnosticSeverity(d);
    if (severity >= CXDiagnostic_Error) {
      CXString file;
      unsigned line = 0;
      unsigned column = 0;
      clang_getPresumedLocation(clang_getDiagnosticLocation(d), &file, &line, &column);
      std::string where = Text(file);
      if (where.empty()) where = path;
      std::string what = Text(clang_getDiagnosticSpelling(d));
      clang_disposeDiagnostic(d);
      if (what.ends_with("' file not found")) what += MissingHeaderHint(options);
      throw Exception(where + (line ? ":" + std::to_string(line) : "") + ": " + what);
    }
    clang_disposeDiagnostic(d);
  }
  // An include whose name a macro made was not checked before; it is now, if it ended.
  std::vector<std::string> included;
  clang_getInclusions(
      unit,
      [](CXFile file, CXSourceLocation*, unsigned, CXClientData data) {
        static_cast<std::vector<std::string>*>(data)->push_back(Text(clang_getFileName(file)));
      },
      &included);
  CheckIncludedFiles(path, included);
  return parsed;
}

struct StructDecl {
  std::string name;
  CXType type;
  CXCursor cursor;
};

struct FoundStructs {
  bool included;  // also those of the headers it includes
  std::vector<StructDecl> list;
  std::unordered_set<std::string> names;
};

// The structs the header itself defines (with included: and those of the headers it includes), by
// their tag or the typedef that names them.
std::vector<StructDecl> Structs(CXTranslationUnit unit, bool included) {
  FoundStructs found{included, {}, {}};
  const auto visit = [](CXCursor c, CXCursor, CXClientData data) {
    auto& structs = *static_cast<FoundStructs*>(data);
    if (!structs.included && !clang_Location_isFromMainFile(clang_getCursorLocation(c))) {
      return CXChildVisit_Continue;
    }
    std::string name;
    CXType type = clang_getCursorType(c);
    const CXCursorKind kind = clang_getCursorKind(c);
    if (kind == CXCursor_StructDecl && clang_isCursorDefinition(c) &&
        !clang_Cursor_isAnonymous(c)) {
      name = Text(clang_getCursorSpelling(c));
    } else if (kind == CXCursor_TypedefDecl) {
      const CXType under = clang_getCanonicalType(clang_getTypedefDeclUnderlyingType(c));
      const CXCursor decl = clang_getTypeDeclaration(under);
      if (under.kind == CXType_Record && clang_getCursorKind(decl) == CXCursor_StructDecl &&
          clang_isCursorDefinition(clang_getCursorDefinition(decl))) {
        name = Text(clang_getCursorSpelling(c));
      }
    }
    if (!name.empty() && structs.names.insert(name).second) structs.list.push_back({name, type, c});
    return CXChildVisit_Continue;
  };
  clang_visitChildren(clang_getTranslationUnitCursor(unit), visit, &found);
  return std::move(found.list);
}

bool IsIntegerKind(CXTypeKind kind, bool& isSigned) {
  switch (kind) {
    case CXType_Bool:
    case CXType_Char_U:
    case CXType_UChar:
    case CXType_Char16:
    case CXType_Char32:
    case CXType_UShort:
    case CXType_UInt:
    case CXType_ULong:
    case CXType_ULongLong:
    case CXType_UInt128:
      isSigned = false;
      return true;
    case CXType_Char_S:
    case CXType_SChar:
    case CXType_WChar:
    case CXType_Short:
    case CXType_Int:
    case CXType_Long:
    case CXType_LongLong:
    case CXType_Int128:
      isSigned = true;
      return true;
    default:
      return false;
  }
}

bool IsCharKind(CXTypeKind kind) {
  return kind == CXType_Char_S || kind == CXType_Char_U || kind == CXType_SChar ||
         kind == CXType_UChar;
}

// True for uint8_t and int8_t, through any typedefs of them: their arrays are bytes, not text.
bool IsByteTypedef(CXType type) {
  for (;;) {
    if (type.kind == CXType_Elaborated) {
      type = clang_Type_getNamedType(type);
    } else if (type.kind == CXType_Typedef) {
      const std::string name = Text(clang_getTypedefName(type));
      if (name == "uint8_t" || name == "int8_t") return true;
      type = clang_getTypedefDeclUnderlyingType(clang_getTypeDeclaration(type));
    } else {
      return false;
    }
  }
}

// True for time_t, through any typedefs of it: its values are Unix times.
bool IsTimeTypedef(CXType type) {
  for (;;) {
    if (type.kind == CXType_Elaborated) {
      type = clang_Type_getNamedType(type);
    } else if (type.kind == CXType_Typedef) {
      if (Text(clang_getTypedefName(type)) == "time_t") return true;
      type = clang_getTypedefDeclUnderlyingType(clang_getTypeDeclaration(type));
    } else {
      return false;
    }
  }
}

// The labels of an enum's constants, a value's first name only.
DisplayFormat EnumLabels(CXType enumType) {
  DisplayFormat format{DisplayKind::Enum};
  const bool isSigned = [&] {
    bool s = false;
    (void)IsIntegerKind(
        clang_getCanonicalType(clang_getEnumDeclIntegerType(clang_getTypeDeclaration(enumType)))
            .kind,
        s);
    return s;
  }();
  std::vector<std::pair<std::string, IntegerValue>> constants;
  struct Visit {
    bool isSigned;
    std::vector<std::pair<std::string, IntegerValue>>* constants;
  } visit{isSigned, &constants};
  clang_visitChildren(
      clang_getTypeDeclaration(enumType),
      [](CXCursor c, CXCursor, CXClientData data) {
        auto& v = *static_cast<Visit*>(data);
        if (clang_getCursorKind(c) != CXCursor_EnumConstantDecl) return CXChildVisit_Continue;
        IntegerValue value;
        if (v.isSigned) {
          const long long n = clang_getEnumConstantDeclValue(c);
          value = n < 0 ? IntegerValue{true, 0 - static_cast<std::uint64_t>(n)}
                        : IntegerValue{false, static_cast<std::uint64_t>(n)};
        } else {
          value = {false, clang_getEnumConstantDeclUnsignedValue(c)};
        }
        v.constants->emplace_back(Text(clang_getCursorSpelling(c)), value);
        return CXChildVisit_Continue;
      },
      &visit);
  for (auto& [name, value] : constants) {
    const bool taken = std::any_of(format.labels.begin(), format.labels.end(),
                                   [&](const ValueLabel& l) { return l.value == value; });
    if (!taken) format.labels.push_back({std::move(name), value});
  }
  return format;
}

// A column in the making: where it lies in the record, and the field it becomes.
struct Column {
  std::uint64_t offset;
  std::uint64_t size;
  FieldDesc field;
};

// A bitfield, in bits from the start of the record, with the storage unit of its type.
struct Bits {
  std::uint64_t start;
  std::uint64_t width;
  std::uint64_t unit;  // bytes
  std::string name;
};

class StructWalker {
 public:
  explicit StructWalker(bool bigEndian) : bigEndian_(bigEndian) {}

  void Member(CXType type, std::uint64_t offset, const std::string& name, CXCursor where) {
    const CXType canonical = clang_getCanonicalType(type);
    if (canonical.kind == CXType_IncompleteArray || canonical.kind == CXType_VariableArray) {
      throw FlexibleArray(name, where);
    }
    const std::uint64_t size = SizeOf(canonical, name, where);
    bool isSigned = false;
    if (IsIntegerKind(canonical.kind, isSigned)) {
      return Number(offset, size, isSigned, name,
                    IsTimeTypedef(type) ? DisplayFormat{DisplayKind::Time} : DisplayFormat{});
    }
    switch (canonical.kind) {
      case CXType_Enum: {
        const CXType integer = clang_getCanonicalType(
            clang_getEnumDeclIntegerType(clang_getTypeDeclaration(canonical)));
        (void)IsIntegerKind(integer.kind, isSigned);
        return Number(offset, size, isSigned, name, EnumLabels(canonical));
      }
      case CXType_Float:
      case CXType_Double:
        if (size == 4 || size == 8) {
          return Add(offset, size, bigEndian_ ? FieldType::FloatBE : FieldType::Float, name, where);
        }
        return Add(offset, size, FieldType::Hex, name, where);
      case CXType_Record:
        if (clang_getCursorKind(clang_getTypeDeclaration(canonical)) == CXCursor_StructDecl) {
          return Record(canonical, offset, name.empty() ? name : name + ".");
        }
        return Add(offset, size, FieldType::Hex, name, where);
      case CXType_ConstantArray:
        return Array(type, canonical, offset, size, name, where);
      default:
        return Add(offset, size, FieldType::Hex, name, where);
    }
  }

  void Record(CXType type, std::uint64_t offset, const std::string& prefix) {
    std::vector<CXCursor> fields;
    clang_Type_visitFields(
        type,
        [](CXCursor c, CXClientData data) {
          static_cast<std::vector<CXCursor>*>(data)->push_back(c);
          return CXVisit_Continue;
        },
        &fields);
    for (const CXCursor& f : fields) {
      const long long bits = clang_Cursor_getOffsetOfField(f);
      if (bits < 0) throw Exception(Where(f) + ": the offset of a member is not known");
      const std::string own = Text(clang_getCursorSpelling(f));
      const std::string name = own.empty() ? std::string() : prefix + own;
      const CXType fieldType = clang_getCursorType(f);
      if (clang_Cursor_isBitField(f)) {
        const int width = clang_getFieldDeclBitWidth(f);
        if (width <= 0) continue;  // ":0" only aligns what follows
        const std::uint64_t unit = SizeOf(clang_getCanonicalType(fieldType), name, f);
        AddBits({offset * 8 + static_cast<std::uint64_t>(bits), static_cast<std::uint64_t>(width),
                 unit, name});
        continue;
      }
      Member(fieldType, offset + static_cast<std::uint64_t>(bits) / 8,
             own.empty() ? AnonymousName(fieldType, prefix) : prefix + own, f);
    }
  }

  // Every byte of a record of size bytes in a column, in order: bitfields in their storage units,
  // the gaps as padding.
  std::vector<FieldDesc> Finish(std::uint64_t size) {
    AddBitfields(size);
    // The ranges of one unit keep their order.
    std::stable_sort(columns_.begin(), columns_.end(),
                     [](const Column& a, const Column& b) { return a.offset < b.offset; });
    std::vector<FieldDesc> fields;
    std::uint64_t at = 0;
    const auto pad = [&](std::uint64_t end) {
      while (at < end) {
        const std::uint64_t n = std::min<std::uint64_t>(end - at, 65534);
        fields.push_back(
            {static_cast<std::uint16_t>(n), FieldType::Hex, "_pad@" + std::to_string(at)});
        at += n;
      }
    };
    for (Column& c : columns_) {
      pad(c.offset);
      fields.push_back(std::move(c.field));
      at = std::max(at, c.offset + c.size);
    }
    pad(size);
    return fields;
  }

 private:
  std::uint64_t SizeOf(CXType canonical, const std::string& name, CXCursor where) const {
    const long long size = clang_Type_getSizeOf(canonical);
    if (size < 0) {
      throw Exception(Where(where) + ": the size of " + (name.empty() ? "a member" : name) +
                      " is not known");
    }
    return static_cast<std::uint64_t>(size);
  }

  Exception FlexibleArray(const std::string& name, CXCursor where) const {
    return Exception(Where(where) + ": " + name +
                     " is a flexible array member: records of a file all have one length");
  }

  void Array(CXType type, CXType canonical, std::uint64_t offset, std::uint64_t size,
             const std::string& name, CXCursor where) {
    const long long count = clang_getNumElements(canonical);
    if (count <= 0) throw FlexibleArray(name, where);
    const CXType element =
        clang_getArrayElementType(type.kind == CXType_ConstantArray ? type : canonical);
    const CXType elementCanonical = clang_getCanonicalType(element);
    if (IsByteTypedef(element)) return Add(offset, size, FieldType::Hex, name, where);
    if (IsCharKind(elementCanonical.kind)) return Add(offset, size, FieldType::Asciiz, name, where);
    const auto elements = static_cast<std::uint64_t>(count);
    const std::uint64_t step = size / elements;
    if (step == 0) return;  // elements of no bytes give no columns, however many
    // Every element gives as many columns as the first: the count is known before the rest.
    const std::uint64_t before = Pieces();
    Member(element, offset, name + "[0]", where);
    const std::uint64_t each = Pieces() - before;
    if (each == 0) return;
    if (SaturatingAdd(Pieces(), SaturatingMultiply(each, elements - 1)) > kMaxFieldCount) {
      throw TooManyColumns(where);
    }
    for (std::uint64_t i = 1; i < elements; ++i) {
      Member(element, offset + i * step, name + "[" + std::to_string(i) + "]", where);
    }
  }

  static std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
  }
  static std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
  }

  // The columns made so far, a storage unit of bitfields counting as one.
  [[nodiscard]] std::uint64_t Pieces() const { return columns_.size() + bitUnits_; }

  // The bytes of the storage units a bitfield lies in (more than one unit when it straddles).
  static std::pair<std::uint64_t, std::uint64_t> UnitBytes(const Bits& b) {
    const std::uint64_t first = b.start / 8;
    const std::uint64_t last = (b.start + b.width + 7) / 8;
    const std::uint64_t begin = b.unit ? b.start / (b.unit * 8) * b.unit : first;
    const std::uint64_t end = begin + b.unit;
    if (last > end) return {first, last};
    return {begin, end};
  }

  void AddBits(Bits bits) {
    const auto [begin, end] = UnitBytes(bits);
    if (bits_.empty() || begin >= unitsEnd_) {
      ++bitUnits_;
      unitsEnd_ = end;
    } else {
      unitsEnd_ = std::max(unitsEnd_, end);
    }
    bits_.push_back(std::move(bits));
  }

  void Number(std::uint64_t offset, std::uint64_t size, bool isSigned, const std::string& name,
              const DisplayFormat& format = {}) {
    if (size < 1 || size > 8) {
      columns_.push_back({offset, size, {static_cast<std::uint16_t>(size), FieldType::Hex, name}});
      return;
    }
    const FieldType type = isSigned ? (bigEndian_ ? FieldType::SignedBE : FieldType::Signed)
                                    : (bigEndian_ ? FieldType::UnsignedBE : FieldType::Unsigned);
    FieldDesc field{static_cast<std::uint16_t>(size), type, name};
    // An enum without constants, or a format the size cannot have, shows plain numbers.
    if (!format.labels.empty() || format.kind != DisplayKind::Enum) {
      if (FormatMisfit(format, field.length).empty()) {
        field.format = FormattedCodecOf(type, field.length, format);
      }
    }
    columns_.push_back({offset, size, std::move(field)});
  }

  void Add(std::uint64_t offset, std::uint64_t size, FieldType type, const std::string& name,
           CXCursor where) {
    if (size == 0) return;
    if (size > 65534) {
      throw Exception(Where(where) + ": " + name + " has " + std::to_string(size) +
                      " bytes; a column holds at most 65534");
    }
    columns_.push_back({offset, size, {static_cast<std::uint16_t>(size), type, name}});
    if (columns_.size() > kMaxFieldCount) throw TooManyColumns(where);
  }

  Exception TooManyColumns(CXCursor where) const {
    return Exception(Where(where) + ": the struct needs more than " +
                     std::to_string(kMaxFieldCount) + " columns, the most a table has");
  }

  // An anonymous struct's members belong to the struct around it; an anonymous union is named
  // after its members.
  static std::string AnonymousName(CXType type, const std::string& prefix) {
    const CXType canonical = clang_getCanonicalType(type);
    if (clang_getCursorKind(clang_getTypeDeclaration(canonical)) == CXCursor_UnionDecl) {
      return prefix + MemberNames(canonical);
    }
    return prefix.empty() ? prefix : prefix.substr(0, prefix.size() - 1);
  }

  static std::string MemberNames(CXType record) {
    std::vector<std::string> names;
    clang_Type_visitFields(
        record,
        [](CXCursor c, CXClientData data) {
          auto& list = *static_cast<std::vector<std::string>*>(data);
          if (std::string n = Text(clang_getCursorSpelling(c)); !n.empty()) list.push_back(n);
          return CXVisit_Continue;
        },
        &names);
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : "|") + n;
    return joined;
  }

  // Bitfields sharing a storage unit become a bit range column each over the unit's bytes (as far
  // as no other member uses them), or, where the unit has no integer type, one column.
  struct Group {
    std::uint64_t begin, end;  // the units' bytes
    std::string name;
    std::size_t first, last;  // its bits_
  };

  void AddBitfields(std::uint64_t recordSize) {
    std::vector<Group> groups;
    for (std::size_t i = 0; i < bits_.size(); ++i) {
      const Bits& b = bits_[i];
      const auto [begin, end] = UnitBytes(b);
      if (!groups.empty() && begin < groups.back().end) {
        Group& g = groups.back();
        g.end = std::max(g.end, end);
        g.last = i + 1;
        if (!b.name.empty()) g.name += (g.name.empty() ? "" : "|") + b.name;
      } else {
        groups.push_back({begin, end, b.name, i, i + 1});
      }
    }
    std::vector<Column> taken = columns_;
    std::sort(taken.begin(), taken.end(),
              [](const Column& a, const Column& b) { return a.offset < b.offset; });
    for (Group& g : groups) {
      std::uint64_t begin = g.begin;
      std::uint64_t end = std::min(g.end, recordSize);
      for (const Column& c : taken) {
        const std::uint64_t cEnd = c.offset + c.size;
        if (cEnd <= begin || c.offset >= end) continue;
        // A member inside the unit: the column keeps to the side that holds the bits.
        if (c.offset <= FirstBitByte(g)) {
          begin = std::max(begin, cEnd);
        } else {
          end = std::min(end, c.offset);
        }
      }
      if (g.name.empty()) continue;  // unnamed bits are padding
      // Big-endian units are the compiler's own, whole.
      const bool whole = begin == g.begin && end == g.end;
      if (AddRanges(g, begin, end, !bigEndian_ || whole)) continue;
      const std::uint64_t size = end - begin;
      const FieldType type =
          size > 8 ? FieldType::Hex : (bigEndian_ ? FieldType::UnsignedBE : FieldType::Unsigned);
      columns_.push_back({begin, size, {static_cast<std::uint16_t>(size), type, g.name}});
    }
  }

  // The group's named bitfields as range columns of the unit [begin, end); false when the unit is
  // no integer or a bitfield lies outside it.
  bool AddRanges(const Group& g, std::uint64_t begin, std::uint64_t end, bool possible) {
    const std::uint64_t size = end - begin;
    if (!possible || size < 1 || size > 8) return false;
    const unsigned unitBits = 8 * static_cast<unsigned>(size);
    const auto low = [](std::uint64_t n) {
      return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    };
    std::vector<BitRange> ranges;
    std::uint64_t shown = 0;
    unsigned declared = 0;
    for (std::size_t i = g.first; i < g.last; ++i) {
      const Bits& b = bits_[i];
      if (b.start < begin * 8 || b.start + b.width > end * 8) {
        if (b.name.empty()) continue;
        return false;
      }
      const auto fromStart = static_cast<unsigned>(b.start - begin * 8);
      const auto width = static_cast<unsigned>(b.width);
      // A big-endian unit's first bitfield takes its most significant bits.
      const unsigned shift = bigEndian_ ? unitBits - fromStart - width : fromStart;
      declared = std::max(declared, bigEndian_ ? unitBits - fromStart : fromStart + width);
      if (b.name.empty()) continue;
      shown |= low(width) << shift;
      const std::size_t dot = b.name.rfind('.');
      BitRange range;
      range.unit = dot == std::string::npos ? std::string() : b.name.substr(0, dot);
      range.name = dot == std::string::npos ? b.name : b.name.substr(dot + 1);
      range.shift = static_cast<std::uint8_t>(shift);
      range.width = static_cast<std::uint8_t>(width);
      ranges.push_back(std::move(range));
    }
    if (ranges.empty()) return false;
    const std::uint64_t id = NewBitUnitId();
    const FieldType type = bigEndian_ ? FieldType::UnsignedBE : FieldType::Unsigned;
    for (BitRange& range : ranges) {
      range.declared = static_cast<std::uint8_t>(declared);
      range.kept = low(unitBits) & ~shown;
      range.unitId = id;
      range.unitColumns = static_cast<std::uint16_t>(ranges.size());
      columns_.push_back(
          {begin, size, BitRangeField(type, static_cast<std::uint16_t>(size), std::move(range))});
    }
    return true;
  }

  std::uint64_t FirstBitByte(const Group& group) const {
    std::uint64_t first = group.end;
    for (const Bits& b : bits_) {
      const std::uint64_t byte = b.start / 8;
      if (byte >= group.begin && byte < group.end) first = std::min(first, byte);
    }
    return first;
  }

  bool bigEndian_;
  std::vector<Column> columns_;
  std::vector<Bits> bits_;
  std::uint64_t bitUnits_ = 0;  // the storage units bits_ lie in, as AddBitfields groups them
  std::uint64_t unitsEnd_ = 0;  // where the last of them ends
};

// A record type by its declaration, the same for every spelling of the type.
std::string RecordKey(CXType record) {
  return Text(clang_getCursorUSR(clang_getTypeDeclaration(clang_getCanonicalType(record))));
}

// The record types a struct's members (or their array elements) are of, in member order.
std::vector<CXType> MemberRecordTypes(CXType record) {
  std::vector<CXType> found;
  clang_Type_visitFields(
      record,
      [](CXCursor c, CXClientData data) {
        CXType t = clang_getCanonicalType(clang_getCursorType(c));
        while (t.kind == CXType_ConstantArray)
          t = clang_getCanonicalType(clang_getArrayElementType(t));
        if (t.kind == CXType_Record) static_cast<std::vector<CXType>*>(data)->push_back(t);
        return CXVisit_Continue;
      },
      &found);
  return found;
}

// The record types a struct's members (or their array elements) are of, added to held.
void AddMemberRecords(CXType record, std::unordered_set<std::string>& held) {
  for (const CXType member : MemberRecordTypes(record)) held.insert(RecordKey(member));
}

// Records nested deeper than this are refused before anything lays them out: the compiler's own
// layout and the walker below recurse once a level, and no real header comes near it.
constexpr std::size_t kMaxNesting = 256;

// True when records nest in record more than kMaxNesting deep. Walked with a stack of its own,
// each record type once, since a hostile header chains thousands of them.
bool NestsTooDeep(CXType record) {
  struct Level {
    std::vector<CXType> members;
    std::size_t next = 0;
  };
  // How deep below itself each record type finished nests.
  std::unordered_map<std::string, std::size_t> below;
  std::vector<std::pair<std::string, Level>> stack;
  std::vector<std::size_t> deepest;
  stack.push_back({RecordKey(record), {MemberRecordTypes(record)}});
  deepest.push_back(0);
  while (!stack.empty()) {
    if (stack.size() > kMaxNesting) return true;
    Level& level = stack.back().second;
    if (level.next == level.members.size()) {
      const std::size_t depth = deepest.back();
      below[stack.back().first] = depth;
      stack.pop_back();
      deepest.pop_back();
      if (!deepest.empty()) deepest.back() = std::max(deepest.back(), depth + 1);
      continue;
    }
    const CXType member = level.members[level.next++];
    std::string key = RecordKey(member);
    if (const auto done = below.find(key); done != below.end()) {
      if (stack.size() + done->second >= kMaxNesting) return true;
      deepest.back() = std::max(deepest.back(), done->second + 1);
      continue;
    }
    stack.push_back({std::move(key), {MemberRecordTypes(member)}});
    deepest.push_back(0);
  }
  return false;
}

// The struct to read without a name: the only one, or the only one that no other one holds.
const StructDecl* OnlyOutermost(const std::vector<StructDecl>& structs) {
  if (structs.size() == 1) return &structs.front();
  std::unordered_set<std::string> held;
  for (const StructDecl& s : structs) AddMemberRecords(clang_getCanonicalType(s.type), held);
  const StructDecl* found = nullptr;
  for (const StructDecl& s : structs) {
    if (held.contains(RecordKey(s.type))) continue;
    if (found) return nullptr;
    found = &s;
  }
  return found;
}

std::vector<std::string> StructsOfHeader(const std::string& path, const CHeaderOptions& options) {
  const ParsedHeader parsed = Parse(path, options);
  std::vector<std::string> names;
  // A header that only includes others offers their structs.
  std::vector<StructDecl> structs = Structs(parsed.unit.get(), false);
  if (structs.empty()) structs = Structs(parsed.unit.get(), true);
  for (const StructDecl& s : structs) names.push_back(s.name);
  return names;
}

RecordLayoutSpec LayoutOfStruct(const std::string& path, const CHeaderOptions& options) {
  const ParsedHeader parsed = Parse(path, options);
  // A struct named may come from an included header (struct utmp from <utmp.h>).
  const std::vector<StructDecl> structs = Structs(parsed.unit.get(), !options.structName.empty());
  if (structs.empty()) {
    throw Exception(
        path + ": the header defines no struct of its own; name one it includes with --struct");
  }
  const StructDecl* chosen = nullptr;
  if (options.structName.empty()) {
    chosen = OnlyOutermost(structs);
    if (!chosen) {
      constexpr std::size_t kNamed = 10;
      std::string list;
      for (std::size_t i = 0; i < std::min(structs.size(), kNamed); ++i) {
        list += (list.empty() ? "" : ", ") + structs[i].name;
      }
      if (structs.size() > kNamed) list += ", ... " + std::to_string(structs.size()) + " in all";
      throw Exception(path + ": the header defines several structs (" + list +
                      "): choose one with --struct");
    }
  } else {
    for (const StructDecl& s : structs) {
      if (s.name == options.structName) chosen = &s;
    }
    if (!chosen) {
      throw Exception(path + ": there is no struct \"" + options.structName + "\" in the header");
    }
  }
  const CXType type = clang_getCanonicalType(chosen->type);
  if (NestsTooDeep(type)) {
    throw Exception(Where(chosen->cursor) + ": struct " + chosen->name +
                    " holds structs or unions nested more than " + std::to_string(kMaxNesting) +
                    " deep");
  }
  const long long size = clang_Type_getSizeOf(type);
  if (size <= 0) {
    throw Exception(Where(chosen->cursor) + ": struct " + chosen->name + " holds no bytes");
  }
  StructWalker walker(options.bigEndian);
  walker.Record(type, 0, "");
  RecordLayoutSpec layout;
  layout.fields = walker.Finish(static_cast<std::uint64_t>(size));
  if (layout.fields.size() > kMaxFieldCount) {
    throw Exception(Where(chosen->cursor) + ": struct " + chosen->name + " needs " +
                    std::to_string(layout.fields.size()) + " columns; a table has at most " +
                    std::to_string(kMaxFieldCount));
  }
  return layout;
}

}  // namespace

}  // namespace recedit

// The module's entry points, found by name (CHeaderModule). They throw as the functions of
// c_header_layout.h do.
extern "C" RECEDIT_MODULE_ENTRY void recedit_c_header_structs(
    const std::string& path, const recedit::CHeaderOptions& options,
    std::vector<std::string>& names) {
  names = recedit::StructsOfHeader(path, options);
}

extern "C" RECEDIT_MODULE_ENTRY void recedit_c_header_layout(const std::string& path,
                                                             const recedit::CHeaderOptions& options,
                                                             recedit::RecordLayoutSpec& layout) {
  layout = recedit::LayoutOfStruct(path, options);
}
