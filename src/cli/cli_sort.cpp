#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "block_file.h"
#include "cli_commands.h"
#include "column_input.h"
#include "exception.h"
#include "record_sort.h"
#include "text_output.h"

namespace recedit::cli {
namespace {

// A directory of its own under $TMPDIR (or /tmp), removed with everything in it.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/recedit-sort-XXXXXX";
    if (!::mkdtemp(path_.data())) throw Exception(SystemErrorText(errno, &path_));
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void SortInto(ColumnInput& input, const CliOptions& options, const HeaderItems& format,
              const std::string& path) {
  RecordFileWriter out(path, format, input.fields);
  SortRecordStream(*input.reader, input.field,
                   options.descending ? SortDirection::Descending : SortDirection::Ascending, out,
                   path);
  out.Finish();
}

// Copies the file at path to fd and removes it.
void MoveToOutput(const std::string& path, int fd) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw Exception(SystemErrorText(errno, &path));
  ::unlink(path.c_str());
  TextOutput out(nullptr, fd);
  constexpr std::size_t kBlock = 1u << 20;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBlock);
  try {
    for (;;) {
      const ssize_t n = ::read(in, buffer.get(), kBlock);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Exception(SystemErrorText(errno, &path));
      if (n == 0) break;
      out.Write({buffer.get(), static_cast<std::size_t>(n)});
    }
  } catch (...) {
    ::close(in);
    throw;
  }
  ::close(in);
}

}  // namespace

int RunSort(const CliOptions& options, const HeaderItems& format, CliIo& io) {
  ColumnInput input = OpenColumnInput(options, format, io, true);
  if (*options.output != "-") {
    SortInto(input, options, format, *options.output);
    return kExitOk;
  }
  // The record count goes into the header last, so the sorted file is made aside, then copied.
  const TemporaryDirectory dir;
  const std::string path = dir.Path() + "/sorted";
  SortInto(input, options, format, path);
  MoveToOutput(path, io.outFd);
  return kExitOk;
}

}  // namespace recedit::cli
