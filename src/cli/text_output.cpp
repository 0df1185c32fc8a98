/*
 * Sends text either to an AtomicReplace, which Finish commits, or straight to a descriptor. The
 * constructor's path decides which, and the other methods test file_ for it.
 */
#include "text_output.h"

#include <unistd.h>

#include <cerrno>

#include "block_file.h"
#include "exception.h"

namespace recedit::cli {

TextOutput::TextOutput(const std::string* path, int fd) : fd_(fd) {
  if (path) file_ = std::make_unique<AtomicReplace>(*path);
}

void TextOutput::Write(std::string_view text) {
  if (file_) {
    file_->Write(text.data(), text.size());
    // The disk writes while the text is made, rather than all of it at Finish's sync.
    unsynced_ += text.size();
    if (unsynced_ >= kWritebackBytes) {
      file_->StartWriteback();
      unsynced_ = 0;
    }
    return;
  }
  // write may take only part of the text, so the loop goes on with what is left.
  while (!text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes is reported as a full disk, since retrying it could loop forever.
    if (n <= 0) {
      static const std::string kName = "standard output";
      throw Exception(SystemErrorText(n < 0 ? errno : ENOSPC, &kName));
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

const std::string& TextOutput::TemporaryPath() const {
  static const std::string kNone;
  return file_ ? file_->TemporaryPath() : kNone;
}

void TextOutput::Finish() {
  if (file_) file_->Commit();
}

}  // namespace recedit::cli
