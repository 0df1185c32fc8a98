// The record file writer, Saveas1Click. The table goes to a temporary file beside the target,
// which replaces the target only once everything is written and on disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "block_file.h"
#include "exception.h"
#include "main_form.h"
#include "notice.h"
#include "record_layout.h"

namespace recedit {
namespace {

constexpr const char* kTitle = "Binary record editor";
// Records are written in blocks of about this size.
constexpr std::uint64_t kChunkBytes = 4u << 20;

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

class RecordWriter {
 public:
  explicit RecordWriter(MainForm& form) : form_(form) {}
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;
  // Reached with the temporary file still there only on a failure.
  ~RecordWriter() {
    Close();
    RemoveTemp();
  }

  void Run() {
    bool ok = true;
    form_.SaveDialogFileName = form_.OpenDialogFileName;
    try {
      ok = ChooseFile();
      if (ok) {
        CheckRecordCount();
        CreateTemp();
        WriteHeader();
        WriteRecords();
        Flush();
        if (::fsync(handle_) != 0) throw Exception(SystemErrorText(errno, &target_));
      }
    } catch (const Exception& e) {
      ShowNotice(form_.platform, e.what(), MB_ICONERROR);
      ok = false;
    } catch (const std::bad_alloc&) {
      ShowNotice(form_.platform, kOutOfMemoryText, MB_ICONERROR);
      ok = false;
    }
    if (!Close()) ok = false;  // a failed close fails the save without a message
    if (ok) ok = Replace();
    RemoveTemp();

    form_.platform.SetTitle(kTitle);
    if (ok) {
      form_.platform.SetStatusText(0, "Data is saved");
      form_.platform.SetTitle(std::string(kTitle) + " - " +
                              std::filesystem::path(target_).filename().string());
      form_.table.Modified = false;
      form_.OpenDialogFileName = form_.SaveDialogFileName;
      if (form_.OnFileDone) form_.OnFileDone(target_);
    }
  }

 private:
  // False when the dialog was cancelled.
  bool ChooseFile() {
    std::string& name = form_.SaveDialogFileName;
    if (form_.StartupState != 2 || name.empty()) {
      auto chosen = form_.platform.RunFileDialog(FileDialogKind::Save, name);
      if (!chosen) return false;
      name = std::move(*chosen);
    }
    target_ = name;
    return true;
  }

  // The record-count item holds 16 bits: a larger table would be saved with a wrong count.
  void CheckRecordCount() const {
    const auto rows = static_cast<std::uint64_t>(form_.StringGrid1.RowCount() - 1);
    if (form_.RecordFormat.HasRecordCount && rows > kMaxCountedRecords) {
      throw Exception("The table has " + std::to_string(rows) +
                      " records, but the records count of the file holds at most " +
                      std::to_string(kMaxCountedRecords) + ". Nothing was saved.");
    }
  }

  void CreateTemp() {
    // A symbolic link stays and its file is replaced.
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::canonical(target_, ec);
    real_ = ec ? target_ : resolved.string();

    mode_t mode = 0;
    struct stat st {};
    const bool exists = ::stat(real_.c_str(), &st) == 0;
    if (exists) {
      // A file we may not write stays as it is, as if it had been opened for writing.
      if (::access(real_.c_str(), W_OK) != 0) throw Exception(SystemErrorText(errno, &target_));
      mode = st.st_mode & 07777;
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }

    std::string pattern = real_ + ".XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0 && errno == ENAMETOOLONG) {
      pattern = DirectoryOf(real_) + "/.recedit-XXXXXX";
      fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    }
    if (fd < 0) throw Exception(SystemErrorText(errno, &target_));
    handle_ = fd;
    temp_ = pattern;
    // The replacement keeps the old file's owner where we may give it, and its permissions.
    if (exists) (void)::fchown(fd, st.st_uid, st.st_gid);
    (void)::fchmod(fd, mode);
  }

  void WriteU16(std::uint16_t value) {
    std::uint8_t bytes[2];
    StoreU16(bytes, value);
    Write(bytes, 2);
  }

  void WriteHeader() {
    const TRecordFormat& format = form_.RecordFormat;
    const auto& descs = form_.table.FieldDescs;
    if (!format.ID.empty()) Write(format.ID.data(), format.ID.size());
    if (format.VersionMajor != 0) {
      const std::uint8_t version[2] = {format.VersionMajor, format.VersionMinor};
      Write(version, 2);
    }
    if (format.HasHeaderLength) WriteU16(HeaderLengthValue(format, descs.size()));
    if (format.HasFieldTable) {
      WriteU16(static_cast<std::uint16_t>(descs.size()));
      for (const TFieldDesc& d : descs) {
        WriteU16(d.Length);
        WriteU16(d.Type);
      }
    }
    if (format.HasRecordCount) {
      WriteU16(static_cast<std::uint16_t>(form_.StringGrid1.RowCount() - 1));
    }
  }

  void WriteRecords() {
    const GridModel& grid = form_.StringGrid1;
    const auto& descs = form_.table.FieldDescs;
    const RecordLayout layout = LayoutOf(descs);
    const int rows = grid.RowCount() - 1;
    const int cols = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(grid.ColCount() - 1), descs.size()));
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= cols; ++c) {
        const RecordLayout::Field& f = layout.fields[static_cast<std::size_t>(c - 1)];
        EncodeField(grid.Cell(c, r), f.type, f.length, Room(f.length));
        used_ += f.length;
      }
    }
  }

  // Room for n more bytes in the block buffer (n is at most one field, under 64 KiB).
  std::uint8_t* Room(std::size_t n) {
    if (!buffer_) {
      const std::size_t fields = form_.table.FieldDescs.size();
      const std::uint64_t estimate =
          (4 * fields + 64) + LayoutOf(form_.table.FieldDescs).recordSize *
                                  static_cast<std::uint64_t>(form_.StringGrid1.RowCount());
      capacity_ = static_cast<std::size_t>(std::clamp<std::uint64_t>(estimate, 65536, kChunkBytes));
      buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity_);
    }
    if (capacity_ - used_ < n) Flush();
    return buffer_.get() + used_;
  }

  void Write(const void* data, std::size_t n) {
    std::memcpy(Room(n), data, n);
    used_ += n;
  }

  void Flush() {
    if (used_ == 0) return;
    WriteBlock(target_, buffer_.get(), used_, &handle_, false);
    used_ = 0;
  }

  // Closes the temporary file; false when that failed.
  bool Close() {
    if (handle_ == kNoHandle) return true;
    try {
      WriteBlock(target_, nullptr, 0, &handle_, true);
      return true;
    } catch (const Exception&) {
      return false;  // the handle is closed either way
    }
  }

  bool Replace() {
    if (::rename(temp_.c_str(), real_.c_str()) != 0) {
      ShowNotice(form_.platform, SystemErrorText(errno, &target_), MB_ICONERROR);
      return false;
    }
    temp_.clear();
    // The new name is durable only once the directory is on disk too.
    const int dir = ::open(DirectoryOf(real_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      (void)::fsync(dir);
      ::close(dir);
    }
    return true;
  }

  void RemoveTemp() {
    if (temp_.empty()) return;
    ::unlink(temp_.c_str());
    temp_.clear();
  }

  MainForm& form_;
  std::string target_;  // the name chosen, used in messages and the title
  std::string real_;    // the file replaced: target_ with symbolic links resolved
  std::string temp_;    // the temporary file while it exists
  int handle_ = kNoHandle;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

}  // namespace

void MainForm::Saveas1Click() { RecordWriter(*this).Run(); }

}  // namespace recedit
