#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace recedit {

// The files last opened or saved, most recent first, each once, at most kLimit of them.
class RecentFiles {
 public:
  static constexpr std::size_t kLimit = 8;

  RecentFiles() = default;
  // A list as it was kept: empty names and repeats are dropped, and what is past the limit.
  explicit RecentFiles(const std::vector<std::string>& paths);

  // Puts path first; its earlier place is dropped, and the oldest file past the limit.
  void Add(const std::string& path);
  void Remove(const std::string& path);
  void Clear() { paths_.clear(); }

  [[nodiscard]] const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
};

}  // namespace recedit
