#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace recedit {

// Bytes of a file read at one place.
struct ByteWindow {
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> bytes;
};

// What a guess reads of a file: its start, where a header would be, and windows spread over the
// rest, in file order. Bounded whatever the file's size.
struct FileSample {
  std::uint64_t fileSize = 0;
  std::vector<std::uint8_t> start;
  std::vector<ByteWindow> windows;
};

inline constexpr std::size_t kSampleStartBytes = std::size_t{128} << 10;
inline constexpr std::size_t kSampleWindows = 256;
inline constexpr std::size_t kSampleWindowBytes = std::size_t{16} << 10;

// Reads count bytes at offset into dest.
using ReadBytesAt =
    std::function<void(std::uint64_t offset, std::size_t count, std::uint8_t* dest)>;

// The sample of a file of size bytes read through read: all of it when it is small.
[[nodiscard]] FileSample SampleOf(std::uint64_t size, const ReadBytesAt& read);
// The sample of bytes held in memory.
[[nodiscard]] FileSample SampleOfBytes(std::span<const std::uint8_t> bytes);
// The sample of the regular file at path, read through the record file reader. Throws Exception.
[[nodiscard]] FileSample SampleOfFile(const std::string& path);
// The same for an open regular file, which it closes; name names it in messages.
[[nodiscard]] FileSample SampleOfDescriptor(int descriptor, const std::string& name);

}  // namespace recedit
