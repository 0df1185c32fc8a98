/*
 * Keeps the record format in a settings file of one fixed 49-byte block. Loading reads the block,
 * lets IsOurs check its first 11 bytes and decodes the rest, with a default TRecordFormat as the
 * fallback. Saving encodes the same layout and replaces the file by way of a temporary one.
 * FormatOf and BlockOf use the same offsets, so a change to one needs the same change in the
 * other.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "block_file.h"
#include "exception.h"
#include "main_form.h"
#include "notice.h"
#include "settings_location.h"

namespace recedit {

namespace {

// 11 bytes of magic and marks, 33 of ID and 5 single-byte values: 11 + 33 + 5 = 49.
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

[[nodiscard]] TRecordFormat FormatOf(const SettingsBlock& block) {
  TRecordFormat format;
  const auto* id = reinterpret_cast<const char*>(block.data() + kIdOffset);
  // An ID of the full 32 characters needs no terminator, since the scan stops there by itself.
  format.ID.assign(id, ::strnlen(id, kIdMaxLength));
  const std::size_t rest = kIdOffset + kIdSize;
  format.VersionMajor = block[rest];
  format.VersionMinor = block[rest + 1];
  format.HasHeaderLength = block[rest + 2] != 0;
  format.HasFieldTable = block[rest + 3] != 0;
  format.HasRecordCount = block[rest + 4] != 0;
  return format;
}

[[nodiscard]] SettingsBlock BlockOf(const TRecordFormat& format) {
  // Zeroed first, so that a short ID ends in a zero and no stray bytes reach the file.
  SettingsBlock block{};
  std::memcpy(block.data(), kMagic, kMagicSize);
  block[9] = 1;
  block[10] = 0;
  // A longer ID is cut: of 40 characters the first 32 are stored.
  const std::size_t idLength = std::min(format.ID.size(), kIdMaxLength);
  std::memcpy(block.data() + kIdOffset, format.ID.data(), idLength);
  const std::size_t rest = kIdOffset + kIdSize;
  block[rest] = format.VersionMajor;
  block[rest + 1] = format.VersionMinor;
  block[rest + 2] = format.HasHeaderLength ? 1 : 0;
  block[rest + 3] = format.HasFieldTable ? 1 : 0;
  block[rest + 4] = format.HasRecordCount ? 1 : 0;
  return block;
}

// Writes the whole block to a temporary file beside path and renames it over path, so that a
// failed write leaves the old settings as they were. Error texts name path, the file the user
// knows.
void WriteReplacing(const std::string& path, const SettingsBlock& block) {
  // The process id keeps two running instances from writing to the same temporary file.
  const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
  int fd;
  do {
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd == -1 && errno == EINTR);
  if (fd == kNoHandle) throw Exception(SystemErrorText(errno, &path));
  try {
    WriteBlock(path, block.data(), block.size(), &fd, false);
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (::fsync(fd) != 0) throw Exception(SystemErrorText(errno, &path));
    WriteBlock(path, nullptr, 0, &fd, true);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
      throw Exception(SystemErrorText(errno, &path));
    }
  } catch (...) {
    // After the closing WriteBlock the handle is already gone, and closing it again could hit a
    // descriptor opened since.
    if (fd != kNoHandle) ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace

void MainForm::LoadSettings() {
  const std::string path = LocateSettings(AppDir).read;
  SettingsBlock block{};
  bool loaded = false;
  try {
    loaded = ReadBlock(path, block.data(), block.size(), nullptr, true, ENOENT);
  } catch (const Exception& e) {
    ShowNotice(platform, e.what(), MB_ICONERROR);
  }
  // After a failed read loaded is still false, so the format is reset to defaults, not left as it
  // was.
  RecordFormat = loaded && IsOurs(block) ? FormatOf(block) : TRecordFormat{};
}

void MainForm::SaveSettings() {
  try {
    const SettingsPaths paths = LocateSettings(AppDir);
    if (paths.createDirectory) CreateSettingsDirectory(paths.write);
    WriteReplacing(paths.write, BlockOf(RecordFormat));
  } catch (const Exception& e) {
    ShowNotice(platform, e.what(), MB_ICONERROR);
  }
}

}  // namespace recedit
