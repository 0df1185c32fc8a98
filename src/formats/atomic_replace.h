#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace recedit {

// The block of the disk that writes past the page cache are aligned to, in the file and in
// memory.
inline constexpr std::size_t kDirectBlock = 4096;

// Said after the system's text when the new file replaced the old one but its folder could not be
// synced.
inline constexpr const char* kNotDurableText =
    "The file was replaced, but may not survive a system crash. Save it again.";

// Replaces a file as a whole or not at all: the bytes go to a new temporary file in the target's
// folder (created exclusively under a random name), which takes the place of the target only
// when Commit has written, synced and closed it. A symbolic link stays and its file is replaced;
// the replacement keeps the old file's permissions (and owner where we may give it). Without a
// Commit, or when it fails, the temporary file goes and the target stays as it was. Every failure
// throws Exception with the system's text and the target's name as the user gave it; only when
// the folder cannot be synced after the rename is the target already new (kNotDurableText).
class AtomicReplace {
 public:
  explicit AtomicReplace(std::string target);
  AtomicReplace(const AtomicReplace&) = delete;
  AtomicReplace& operator=(const AtomicReplace&) = delete;
  ~AtomicReplace();

  void Write(const void* data, std::size_t count);
  // Appends count bytes at data as Write does, but the whole blocks of the disk among them go
  // straight to it, past the page cache (where the file system allows): for many megabytes not
  // read again soon, which then cost neither fresh pages of memory nor a long sync at Commit.
  // data lies DirectOffset() bytes past a multiple of kDirectBlock: the bytes from there to data
  // are room that this overwrites.
  void WriteDirect(std::uint8_t* data, std::size_t count);
  // Where the next byte written falls within a block of the disk.
  [[nodiscard]] std::size_t DirectOffset() const;
  // Appends count bytes of the file open as descriptor, from offset, copied by the kernel.
  // Returns how many were copied: fewer when the file holds fewer, or when the kernel cannot
  // copy between these files (the caller writes the rest). Other failures throw as Write does.
  [[nodiscard]] std::uint64_t CopyFrom(int descriptor, std::uint64_t offset, std::uint64_t count);
  // Takes back the last count bytes written.
  void DropLast(std::uint64_t count);
  // Writes count bytes at offset (for a value known only at the end), leaving the position.
  void WriteAt(std::uint64_t offset, const void* data, std::size_t count);
  // Starts writing the bytes written so far to the disk, so that Commit's sync has less left
  // to wait for. Only a hint: a failure to write them is Commit's to report.
  void StartWriteback();
  void Commit();
  // The temporary file, until Commit has renamed it.
  [[nodiscard]] const std::string& TemporaryPath() const { return temp_; }

 private:
  void Fail(int code);

  std::string target_;  // the name in messages
  std::string real_;    // the file replaced: target_ with symbolic links resolved
  std::string temp_;
  int fd_ = -1;
  // The temporary file opened again for writes past the page cache: -1 until the first, and
  // kNoDirect once the file system refused them.
  int direct_ = -1;
};

}  // namespace recedit
