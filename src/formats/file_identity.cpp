/*
 * Reduces what stat and fstat report to a value that can be compared, so that a later look at an
 * open file can be held against the one taken when it was opened.
 */
#include "file_identity.h"

#include <sys/stat.h>

namespace recedit {

namespace {

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileIdentity IdentityOfStat(const struct stat& st) {
  return FileIdentity{.device = static_cast<std::uint64_t>(st.st_dev),
                      .inode = static_cast<std::uint64_t>(st.st_ino),
                      .size = static_cast<std::uint64_t>(st.st_size),
                      .modifiedNs = Nanoseconds(st.st_mtim),
                      .changedNs = Nanoseconds(st.st_ctim)};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOfStat(st);
}

std::optional<FileIdentity> IdentityOfDescriptor(int descriptor) {
  struct stat st {};
  if (::fstat(descriptor, &st) != 0) return std::nullopt;
  return IdentityOfStat(st);
}

// A failed fstat counts as a change, so the caller never goes on with a file it could not examine.
bool UnchangedSinceOpen(int descriptor, const FileIdentity& opened) {
  struct stat st {};
  if (::fstat(descriptor, &st) != 0) return false;
  FileIdentity now = IdentityOfStat(st);
  // Removing the last link moves the change time without touching the bytes, so that time is left
  // out of the comparison; size and write time still count.
  if (st.st_nlink == 0) now.changedNs = opened.changedNs;
  return now == opened;
}

}  // namespace recedit
