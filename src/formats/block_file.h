#pragma once

#include <cstddef>
#include <string>

namespace recedit {

// A handle variable holds an open file descriptor or kNoHandle. An operation given kNoHandle opens
// the file by its path and stores the descriptor; later calls with the same variable go on through
// it. With closeAfter the descriptor is closed at the end and kNoHandle put back. A null handle
// means a temporary variable for this one call, always closed at its end.
inline constexpr int kNoHandle = -1;

// Writes count bytes; the first open empties or creates the file. Throws Exception with the
// system's text and the file name; a short write gives the text of ENOSPC.
void WriteBlock(const std::string& fileName, const void* buffer, std::size_t count, int* handle,
                bool closeAfter);
// Reads count bytes. True when at least one byte was read. A file that cannot be opened with the
// error code toleratedError (0: none) gives false without throwing; for ENOENT only when the
// directory exists, a missing directory always throws. Fewer bytes than count throws
// "Bad file\r\n<fileName>"; any other failure throws the system's text with the file name.
[[nodiscard]] bool ReadBlock(const std::string& fileName, void* buffer, std::size_t count,
                             int* handle, bool closeAfter, int toleratedError);
// True when the file position equals the file size; opens the file when handle is kNoHandle
// (for writing, emptied, when forWrite). The handle stays open.
[[nodiscard]] bool AtFileEnd(int& handle, const std::string& fileName, bool forWrite);
// The system's text for an errno value ("Unknown error: %d" when it has none), followed, when a
// file name is given, by a line break and the name in apostrophes.
[[nodiscard]] std::string SystemErrorText(int code, const std::string* fileName);

// Reads the regular file at path (a layout, a C header) whole. Throws Exception with the system's
// text, or for a device, FIFO or socket.
[[nodiscard]] std::string ReadTextFile(const std::string& path);
// What ReadTextFile says of a path that is no regular file.
[[nodiscard]] std::string NotRegularFileText(const std::string& path);

}  // namespace recedit
