#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace recedit {

// What tells a file on disk from the same path written since: its inode, size and the times of
// its last write and last change. A write in place that keeps the size and sets the write time
// back still moves the change time, which no program can set.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

// nullopt when the path names no file that can be examined.
[[nodiscard]] std::optional<FileIdentity> IdentityOf(const std::string& path);
// The same for an open descriptor: the file it reads, whatever its path names now.
[[nodiscard]] std::optional<FileIdentity> IdentityOfDescriptor(int descriptor);
// The file descriptor reads holds what it held when it was opened as opened: no program wrote it
// or changed its size since. A file only renamed over or removed keeps its bytes for the
// descriptor, though its change time moves.
[[nodiscard]] bool UnchangedSinceOpen(int descriptor, const FileIdentity& opened);

}  // namespace recedit
