#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "atomic_replace.h"

namespace recedit::cli {

// Where export writes: a file replaced atomically on Finish (untouched without it), or a file
// descriptor (standard output) written as the text comes.
class TextOutput {
 public:
  // path: the file to replace; without one, fd.
  TextOutput(const std::string* path, int fd);
  // Throws Exception with the system's text.
  void Write(std::string_view text);
  void Finish();
  // The temporary file of a path, empty for a file descriptor.
  [[nodiscard]] const std::string& TemporaryPath() const;

 private:
  // Writing to the disk starts after about this many bytes.
  static constexpr std::size_t kWritebackBytes = std::size_t{8} << 20;

  std::unique_ptr<AtomicReplace> file_;
  int fd_;
  std::size_t unsynced_ = 0;  // bytes written since writeback last started
};

}  // namespace recedit::cli
