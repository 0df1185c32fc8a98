#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace recedit {

// The version reader's failure: the file whose block was read and the key looked up (empty when
// the block itself could not be read). A plain value, no message of its own.
struct EVerError {
  std::string moduleName;
  std::string keyName;
};

// A sentence for the user saying what could not be had.
[[nodiscard]] std::string VersionErrorText(const EVerError& error);

// Candidates for the language and the code page of the string table, in the order they are tried.
inline constexpr std::array<std::uint16_t, 50> VersionLanguages{
    0x0000, 0x0400, 0x0401, 0x0402, 0x0403, 0x0404, 0x0405, 0x0406, 0x0407, 0x0408,
    0x0409, 0x040A, 0x040B, 0x040C, 0x040D, 0x040E, 0x040F, 0x0410, 0x0411, 0x0412,
    0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0804, 0x0807, 0x0809, 0x080A, 0x080C,
    0x0813, 0x0814, 0x0816, 0x081A, 0x0C09, 0x0C0A, 0x0C0C, 0x0810, 0x1009, 0x100C};
inline constexpr std::array<std::uint16_t, 38> VersionCodePages{
    852,   866,   874,   932,   936,   949,   950,   1200,  1201,  1250,  1251,  1252,  1253,
    1254,  1255,  1256,  1257,  1258,  20866, 21866, 28592, 28593, 28594, 28595, 28596, 28597,
    50000, 50220, 50221, 50222, 50225, 50932, 50949, 51932, 51949, 52936, 65000, 65001};

// Name of the ELF section that carries the executable's version block.
inline constexpr std::string_view kVersionSectionName = ".recedit_version";

// One string table of a version block: its language and code page, and its key/value pairs.
struct VersionStringTable {
  std::uint16_t language = 0x0409;
  std::uint16_t codePage = 1252;
  std::vector<std::pair<std::string, std::string>> values;
};

// The version block holding these tables, each value found by the path
// "\StringFileInfo\<language><code page>\<key>" (8 uppercase hex digits). Keys and values are
// at most 65535 bytes each; longer ones throw std::length_error.
[[nodiscard]] std::vector<std::uint8_t> BuildVersionBlock(
    const std::vector<VersionStringTable>& tables);

// The contents of the version section of an ELF64 little-endian file; nullopt when the file
// cannot be read, is not such a file, has no such section, or any of its offsets is unsound.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadVersionSection(
    const std::string& fileName);

// The version information of one executable: its block, loaded on the first query and kept,
// and the language and code page pair that the queries settle on.
class VersionInfo {
 public:
  // moduleName: the file whose block the queries read (the running executable).
  explicit VersionInfo(std::string moduleName) : moduleName_(std::move(moduleName)) {}

  // Loads fileName's block; the pair goes back to the first candidates, not yet settled. Throws
  // EVerError (empty key) when the file holds no readable block; then no block is loaded.
  void LoadVersionInfo(const std::string& fileName);
  // The value of a key, or of "ProductVersionShort"/"FileVersionShort" (the version cut before
  // its second "." or ","). Throws EVerError when no block loads or no candidate pair holds it.
  [[nodiscard]] std::string VersionValue(std::string_view key);
  // As VersionValue, with the empty text in place of EVerError.
  [[nodiscard]] std::string VersionValueDef(std::string_view key);
  // Part 0 to 3 of the product or file version, modulo 256; 0 when missing or not a number.
  // Throws EVerError like VersionValue.
  [[nodiscard]] std::uint8_t VersionNumber(int part, bool fromProduct);
  // Company, description, product, "Version %s (Build %d.%d)", legal notice and comments, with
  // CRLF line ends. Throws EVerError when the file version cannot be had.
  [[nodiscard]] std::string AboutText();

  [[nodiscard]] bool Loaded() const { return !VersionBlock.empty(); }
  [[nodiscard]] std::uint16_t CurrentLanguage() const { return VersionLanguages[languageIndex_]; }
  [[nodiscard]] std::uint16_t CurrentCodePage() const { return VersionCodePages[codePageIndex_]; }
  [[nodiscard]] bool TranslationFound() const { return translationFound_; }

 private:
  [[nodiscard]] const std::string* Query(std::string_view key) const;

  std::string moduleName_;
  std::string loadedFrom_;  // the file VersionBlock came from
  std::vector<std::uint8_t> versionBlock;
  // Lower-cased query path to value, parsed from VersionBlock.
  std::unordered_map<std::string, std::string> values_;
  std::size_t languageIndex_ = 0;
  std::size_t codePageIndex_ = 0;
  bool translationFound_ = false;
};

}  // namespace recedit
