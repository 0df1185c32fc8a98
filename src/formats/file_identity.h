#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace recedit {

// What tells a file on disk from the same path written since: its inode, size and the time of
// its last change.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

// nullopt when the path names no file that can be examined.
[[nodiscard]] std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace recedit
