/*
 * Builds a block of version strings, finds such a block in a section of an ELF file and answers
 * queries for its values. BuildVersionBlock and ParseBlock are the two sides of one byte layout,
 * and StringPath forms the entry names for both writing and lookup. VersionValue loads the block
 * on first use, then tries language and code page pairs until one holds the key; that pair, kept
 * as two indices, serves the later queries. The other value methods go through VersionValue, so
 * the key asked first can decide the pair for them all.
 */
#include "version_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace recedit {

namespace {

// Block layout, little-endian: "RVB1", u32 size of the whole block, u32 entry count, then per
// entry u16 path length, path bytes, u16 value length, value bytes. Bytes after `size` (section
// padding) are ignored.
constexpr char kMagic[4] = {'R', 'V', 'B', '1'};
// Magic, size and count, four bytes each.
constexpr std::size_t kHeaderSize = 12;

// Keeps only the low 16 bits, so the caller checks the range first.
void PutU16(std::vector<std::uint8_t>& out, std::size_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Overwrites four bytes that must already be in out; it does not append.
void PutU32At(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Starts from the last byte, the most significant one: the bytes 34 12 give 0x1234. The result has
// room for 8 bytes.
std::uint64_t GetLE(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Changes ASCII letters only, so the locale plays no part and other bytes stay as they are. Stored
// paths and queries both pass through here, which makes lookups ignore case.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string StringPath(std::uint16_t language, std::uint16_t codePage, std::string_view key) {
  // Eight digits and the terminating zero: language 0x0409 with code page 1252 gives 040904E4.
  char pair[9];
  std::snprintf(pair, sizeof pair, "%04X%04X", language, codePage);
  std::string path = "\\StringFileInfo\\";
  path += pair;
  path += '\\';
  path += key;
  return path;
}

// Query paths to values; nullopt when the block is not a sound block of this format.
std::optional<std::unordered_map<std::string, std::string>> ParseBlock(
    const std::vector<std::uint8_t>& block) {
  if (block.size() < kHeaderSize || !std::equal(kMagic, kMagic + 4, block.begin())) {
    return std::nullopt;
  }
  const std::uint64_t size = GetLE(block.data() + 4, 4);
  const std::uint64_t count = GetLE(block.data() + 8, 4);
  if (size < kHeaderSize || size > block.size()) return std::nullopt;
  std::unordered_map<std::string, std::string> values;
  std::size_t at = kHeaderSize;
  auto take = [&](std::string& out) {
    // at never passes size, so the subtraction cannot wrap, and a length is accepted only when
    // that many bytes remain.
    if (size - at < 2) return false;
    const std::size_t length = static_cast<std::size_t>(GetLE(block.data() + at, 2));
    at += 2;
    if (size - at < length) return false;
    out.assign(reinterpret_cast<const char*>(block.data() + at), length);
    at += length;
    return true;
  };
  // No memory is reserved from count: one that is too large simply ends in a failed take. When a
  // path occurs twice, the later value wins.
  for (std::uint64_t i = 0; i < count; ++i) {
    std::string path;
    std::string value;
    if (!take(path) || !take(value)) return std::nullopt;
    values.insert_or_assign(Lower(path), std::move(value));
  }
  return values;
}

// The owned descriptor of an open file, closed on every path.
class FileHandle {
 public:
  // A failed open does not throw; it leaves a negative fd_, which the caller has to test.
  explicit FileHandle(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {}
  // A copy would close the same descriptor a second time.
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int fd() const { return fd_; }

  // Reads exactly count bytes at offset; false on any error or a short file.
  [[nodiscard]] bool ReadAt(std::uint64_t offset, void* dest, std::size_t count) const {
    auto* p = static_cast<std::uint8_t*>(dest);
    while (count > 0) {
      // pread may return fewer bytes than asked, so the loop goes on from where it stopped; 0
      // means that the file ended early.
      const ssize_t n = ::pread(fd_, p, count, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      offset += static_cast<std::uint64_t>(n);
      count -= static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
};

// [offset, offset + length) lies inside a file of fileSize bytes.
bool Inside(std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize) {
  // Subtracting avoids the overflow that offset + length could have. Offset 90 and length 20 in a
  // file of 100 bytes compare 20 with 10 and fail.
  return offset <= fileSize && length <= fileSize - offset;
}

// The ELF type of a section that takes up no bytes in the file, so there is nothing to read at its
// offset.
constexpr std::uint32_t kShtNobits = 8;
constexpr std::size_t kSectionHeaderSize = 64;

struct Section {
  std::uint32_t name;
  std::uint32_t type;
  std::uint64_t offset;
  std::uint64_t size;
  std::uint32_t link;
};

Section SectionAt(const std::uint8_t* h) {
  // The numbers are byte positions in a 64-bit ELF section header; h must have at least 44
  // readable bytes.
  return {static_cast<std::uint32_t>(GetLE(h, 4)), static_cast<std::uint32_t>(GetLE(h + 4, 4)),
          GetLE(h + 24, 8), GetLE(h + 32, 8), static_cast<std::uint32_t>(GetLE(h + 40, 4))};
}

// StrToInt: optional sign, decimal or "$"/"0x" hexadecimal digits, 32-bit signed range.
std::optional<std::int64_t> ParseInt32(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  std::uint64_t v = 0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  // v is unsigned, so from_chars accepts no second sign. Missing digits and any text after them
  // are failures.
  const auto [end, ec] = std::from_chars(first, last, v, base);
  if (ec != std::errc{} || end != last) return std::nullopt;
  // Decimal text may be -2147483648 but not 2147483648.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (base == 10 && v > limit) return std::nullopt;
  if (base == 16 && v > 0xFFFFFFFFu) return std::nullopt;
  if (base == 16) v = static_cast<std::uint32_t>(v);  // hex may give the sign bit
  return negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
}

std::string Shorten(std::string value) {
  int separators = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if ((value[i] == '.' || value[i] == ',') && ++separators == 2) {
      value.resize(i);
      break;
    }
  }
  return value;
}

}  // namespace

std::string VersionErrorText(const EVerError& error) {
  if (error.keyName.empty()) {
    return "No version information could be read from '" + error.moduleName + "'.";
  }
  return "The version information of '" + error.moduleName + "' has no value \"" + error.keyName +
         "\".";
}

std::vector<std::uint8_t> BuildVersionBlock(const std::vector<VersionStringTable>& tables) {
  std::vector<std::uint8_t> out(kMagic, kMagic + 4);
  // Size and count are not known yet, so their bytes are reserved here and filled in at the end.
  out.resize(kHeaderSize);
  std::uint32_t count = 0;
  auto put = [&](std::string_view s) {
    // The length field has 16 bits. For a key, the limit applies to the whole path built around
    // it.
    if (s.size() > 0xFFFF) throw std::length_error("version block: text longer than 65535 bytes");
    PutU16(out, s.size());
    out.insert(out.end(), s.begin(), s.end());
  };
  for (const VersionStringTable& table : tables) {
    for (const auto& [key, value] : table.values) {
      put(StringPath(table.language, table.codePage, key));
      put(value);
      ++count;
    }
  }
  // Checked before the size is narrowed to 32 bits. An entry takes at least four bytes, so count
  // fits whenever the size does.
  if (out.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("version block: too large");
  }
  PutU32At(out, 4, static_cast<std::uint32_t>(out.size()));
  PutU32At(out, 8, count);
  return out;
}

std::optional<std::vector<std::uint8_t>> ReadVersionSection(const std::string& fileName) {
  FileHandle file(fileName);
  if (file.fd() < 0) return std::nullopt;
  struct stat st {};
  // The offsets below are checked against st_size, which gives the length of the contents for a
  // regular file.
  if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);

  std::uint8_t eh[64];
  if (fileSize < sizeof eh || !file.ReadAt(0, eh, sizeof eh)) return std::nullopt;
  if (eh[0] != 0x7F || eh[1] != 'E' || eh[2] != 'L' || eh[3] != 'F' || eh[4] != 2 || eh[5] != 1) {
    return std::nullopt;  // not ELF, not 64-bit, or not little-endian
  }
  const std::uint64_t shoff = GetLE(eh + 0x28, 8);
  const std::uint64_t shentsize = GetLE(eh + 0x3A, 2);
  std::uint64_t shnum = GetLE(eh + 0x3C, 2);
  std::uint64_t shstrndx = GetLE(eh + 0x3E, 2);
  if (shoff == 0 || shentsize < kSectionHeaderSize) return std::nullopt;
  if (!Inside(shoff, shentsize, fileSize)) return std::nullopt;

  // Section 0 is read on its own because the size of the whole table may depend on it.
  std::uint8_t first[kSectionHeaderSize];
  if (!file.ReadAt(shoff, first, sizeof first)) return std::nullopt;
  // Counts that do not fit the header live in section 0.
  if (shnum == 0) shnum = SectionAt(first).size;
  if (shstrndx == 0xFFFF) shstrndx = SectionAt(first).link;
  // The division comes before the product so that shnum * shentsize cannot overflow. It also keeps
  // the allocation below within the size of the file.
  if (shnum == 0 || shnum > fileSize / shentsize || !Inside(shoff, shnum * shentsize, fileSize)) {
    return std::nullopt;
  }
  if (shstrndx >= shnum) return std::nullopt;

  std::vector<std::uint8_t> headers(static_cast<std::size_t>(shnum * shentsize));
  if (!file.ReadAt(shoff, headers.data(), headers.size())) return std::nullopt;
  auto section = [&](std::uint64_t i) {
    // The step is shentsize, which may be larger than the 64 bytes of a plain header.
    return SectionAt(headers.data() + static_cast<std::size_t>(i * shentsize));
  };

  const Section names = section(shstrndx);
  if (names.type == kShtNobits || !Inside(names.offset, names.size, fileSize)) return std::nullopt;
  std::vector<char> strtab(static_cast<std::size_t>(names.size));
  if (!file.ReadAt(names.offset, strtab.data(), strtab.size())) return std::nullopt;

  for (std::uint64_t i = 0; i < shnum; ++i) {
    const Section s = section(i);
    // A section's name is an offset into the string table. It must start inside the table and end
    // there with a zero byte, or the section is passed over.
    if (s.name >= strtab.size()) continue;
    const std::string_view rest(strtab.data() + s.name, strtab.size() - s.name);
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos || rest.substr(0, end) != kVersionSectionName) continue;
    // The first section with the right name decides: when its bytes cannot be had, no later one is
    // tried.
    if (s.type == kShtNobits || !Inside(s.offset, s.size, fileSize)) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(s.size));
    if (!file.ReadAt(s.offset, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
  }
  return std::nullopt;
}

void VersionInfo::LoadVersionInfo(const std::string& fileName) {
  // Clearing first means that a failed load leaves nothing behind, and the next VersionValue loads
  // again from moduleName_.
  VersionBlock.clear();
  values_.clear();
  std::optional<std::vector<std::uint8_t>> block = ReadVersionSection(fileName);
  if (!block || block->empty()) throw EVerError{fileName, {}};
  std::optional<std::unordered_map<std::string, std::string>> values = ParseBlock(*block);
  if (!values) throw EVerError{fileName, {}};
  VersionBlock = std::move(*block);
  values_ = std::move(*values);
  loadedFrom_ = fileName;
  // A pair settled for an earlier file says nothing about this one, so the search starts over.
  languageIndex_ = 0;
  codePageIndex_ = 0;
  translationFound_ = false;
}

const std::string* VersionInfo::Query(std::string_view key) const {
  const auto it = values_.find(Lower(StringPath(CurrentLanguage(), CurrentCodePage(), key)));
  return it == values_.end() ? nullptr : &it->second;
}

std::string VersionInfo::VersionValue(std::string_view key) {
  if (!Loaded()) LoadVersionInfo(moduleName_);
  bool shorten = true;
  std::string_view lookup = key;
  if (key == "ProductVersionShort") {
    lookup = "ProductVersion";
  } else if (key == "FileVersionShort") {
    lookup = "FileVersion";
  } else {
    shorten = false;
  }
  // Code pages are the outer loop, languages the inner one; a settled pair is never left.
  for (;;) {
    // A table for language 0x0409 and code page 1252 sits at indices 10 and 11, so a search from
    // the start finds it after 11 * 50 + 10 = 560 misses.
    if (const std::string* value = Query(lookup)) {
      translationFound_ = true;
      return shorten ? Shorten(*value) : *value;
    }
    // Once the pair is settled, a missing key fails at once, so values of different languages are
    // not mixed.
    if (translationFound_) throw EVerError{loadedFrom_, std::string(lookup)};
    if (++languageIndex_ == VersionLanguages.size()) {
      languageIndex_ = 0;
      // When all 50 * 38 = 1900 pairs have missed, the first pair counts as settled, and later
      // queries look only there until another load.
      if (++codePageIndex_ == VersionCodePages.size()) {
        codePageIndex_ = 0;
        translationFound_ = true;
        throw EVerError{loadedFrom_, std::string(lookup)};
      }
    }
  }
}

std::string VersionInfo::VersionValueDef(std::string_view key) {
  // Only EVerError turns into the empty text. The search still moves the indices, so this call can
  // settle the pair too.
  try {
    return VersionValue(key);
  } catch (const EVerError&) {
    return {};
  }
}

std::uint8_t VersionInfo::VersionNumber(int part, bool fromProduct) {
  std::string text = VersionValue(fromProduct ? "ProductVersion" : "FileVersion");
  std::string cleaned;
  for (char c : text) {
    if (c != ' ') cleaned += c == ',' ? '.' : c;
  }
  std::string_view rest = cleaned;
  for (int i = 0; i < part; ++i) {
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return 0;
    rest.remove_prefix(dot + 1);
  }
  const std::string_view taken = rest.substr(0, rest.find('.'));
  if (taken.empty()) return 0;
  const std::optional<std::int64_t> value = ParseInt32(taken);
  // Only the low byte is kept: 300 gives 44 and -1 gives 255. Text such as 4beta gives 0.
  return value ? static_cast<std::uint8_t>(*value & 0xFF) : 0;
}

// Within a group, a later item is added only when the first is there: trademarks need a company
// name, the product name a description, and the special and private build texts need comments.
std::string VersionInfo::AboutText() {
  const std::string crlf = "\r\n";
  std::string text = VersionValueDef("CompanyName");
  const std::string trademarks = VersionValueDef("LegalTrademarks");
  if (!text.empty() && !trademarks.empty()) text += ", " + trademarks;
  if (!text.empty()) text += crlf + crlf;

  std::string block2 = VersionValueDef("FileDescription");
  const std::string product = VersionValueDef("ProductName");
  if (!block2.empty() && !product.empty()) block2 += crlf + product;
  if (!block2.empty()) block2 += crlf;
  const std::string version = VersionValueDef("ProductVersionShort");
  const int build = VersionNumber(2, false);
  const int revision = VersionNumber(3, false);
  block2 += "Version " + version + " (Build " + std::to_string(build) + "." +
            std::to_string(revision) + ")";
  text += block2;

  const std::string copyright = VersionValueDef("LegalCopyright");
  if (!copyright.empty()) text += crlf + crlf + copyright;

  std::string block3 = VersionValueDef("Comments");
  const std::string special = VersionValueDef("SpecialBuild");
  if (!block3.empty() && !special.empty()) block3 += crlf + special;
  const std::string privateBuild = VersionValueDef("PrivateBuild");
  if (!block3.empty() && !privateBuild.empty()) block3 += crlf + privateBuild;
  if (!block3.empty() && !text.empty()) text += crlf + crlf + block3;
  return text;
}

}  // namespace recedit
