#pragma once

#include <optional>
#include <string>

namespace recedit::cli {

// Where a command writes a record file: the file -o names, or for "-" standard output. A record
// file's count goes into its header last, so for standard output the file is written aside, in a
// directory of its own under $TMPDIR (or /tmp), and copied out once complete.
class RecordOutput {
 public:
  RecordOutput(const std::string& output, int stdoutFd);
  RecordOutput(const RecordOutput&) = delete;
  RecordOutput& operator=(const RecordOutput&) = delete;
  ~RecordOutput();

  // The file to write.
  [[nodiscard]] const std::string& Path() const { return path_; }
  // Once the file is complete: copies a file written aside to standard output and removes it.
  // Throws Exception with the system's text when it cannot be read or written.
  void Deliver();

 private:
  std::optional<std::string> aside_;  // the directory of a file written aside
  std::string path_;
  int stdoutFd_;
};

}  // namespace recedit::cli
