/*
 * Keeps the header items of a format in a 49-byte settings file. ReadSettingsFile loads one block,
 * checks its first 11 bytes and takes it apart with FormatOf; a block that is not loaded or fails
 * the check gives default items. WriteSettingsFile builds the block with BlockOf and commits it
 * through AtomicReplace. FormatOf and BlockOf must agree on each offset.
 */
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "atomic_replace.h"
#include "block_file.h"
#include "settings_file.h"

namespace recedit {

namespace {

// Bytes 0 to 10 are what IsOurs checks, 11 to 43 hold the ID, and 44 to 48 the version and the
// three flags: 11 + 33 + 5 = 49.
constexpr std::size_t kSettingsSize = 49;
constexpr std::size_t kMagicSize = 9;
constexpr char kMagic[kMagicSize + 1] = "Varnok  ";  // the terminating zero is the magic's 9th byte
constexpr std::size_t kIdOffset = 11;
constexpr std::size_t kIdSize = 33;
constexpr std::size_t kIdMaxLength = 32;

using SettingsBlock = std::array<std::uint8_t, kSettingsSize>;

[[nodiscard]] bool IsOurs(const SettingsBlock& block) {
  return std::memcmp(block.data(), kMagic, kMagicSize) == 0 && block[9] == 1 && block[10] == 0;
}

[[nodiscard]] HeaderItems FormatOf(const SettingsBlock& block) {
  HeaderItems format;
  const auto* id = reinterpret_cast<const char*>(block.data() + kIdOffset);
  // An ID of the full 32 characters ends at the limit, a shorter one at its first zero byte.
  format.id.assign(id, ::strnlen(id, kIdMaxLength));
  const std::size_t rest = kIdOffset + kIdSize;
  format.versionMajor = block[rest];
  format.versionMinor = block[rest + 1];
  format.hasHeaderLength = block[rest + 2] != 0;
  format.hasFieldTable = block[rest + 3] != 0;
  format.hasRecordCount = block[rest + 4] != 0;
  return format;
}

[[nodiscard]] SettingsBlock BlockOf(const HeaderItems& format) {
  SettingsBlock block{};
  std::memcpy(block.data(), kMagic, kMagicSize);
  block[9] = 1;
  block[10] = 0;
  // A longer ID is cut to 32 bytes, so the 33rd stays zero from block{}.
  const std::size_t idLength = std::min(format.id.size(), kIdMaxLength);
  std::memcpy(block.data() + kIdOffset, format.id.data(), idLength);
  const std::size_t rest = kIdOffset + kIdSize;
  block[rest] = format.versionMajor;
  block[rest + 1] = format.versionMinor;
  block[rest + 2] = format.hasHeaderLength ? 1 : 0;
  block[rest + 3] = format.hasFieldTable ? 1 : 0;
  block[rest + 4] = format.hasRecordCount ? 1 : 0;
  return block;
}

}  // namespace

HeaderItems ReadSettingsFile(const std::string& path) {
  SettingsBlock block{};
  const bool loaded = ReadBlock(path, block.data(), block.size(), nullptr, true, ENOENT);
  return loaded && IsOurs(block) ? FormatOf(block) : HeaderItems{};
}

void WriteSettingsFile(const std::string& path, const HeaderItems& format) {
  const SettingsBlock block = BlockOf(format);
  AtomicReplace file(path);
  file.Write(block.data(), block.size());
  file.Commit();
}

}  // namespace recedit
