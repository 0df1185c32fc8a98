/*
 * Takes a bounded sample of a file: its first bytes, plus either the whole content as one window
 * or evenly spaced windows. SampleOf does the choosing and reaches the data only through a
 * callback, so memory, a path and an open descriptor share the same logic.
 */
#include "file_sample.h"

#include <algorithm>
#include <cstring>

#include "record_file_reader.h"

namespace recedit {

FileSample SampleOf(std::uint64_t size, const ReadBytesAt& read) {
  FileSample sample;
  sample.fileSize = size;
  sample.start.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kSampleStartBytes)));
  read(0, sample.start.size(), sample.start.data());
  const std::uint64_t spread = std::uint64_t{kSampleWindows} * kSampleWindowBytes;
  if (size <= spread) {
    // Small enough to be read whole, as one window.
    ByteWindow all{0, std::vector<std::uint8_t>(static_cast<std::size_t>(size))};
    // An empty file also ends here, with one window of no bytes.
    read(0, all.bytes.size(), all.bytes.data());
    sample.windows.push_back(std::move(all));
    return sample;
  }
  const std::uint64_t last = size - kSampleWindowBytes;
  for (std::size_t i = 0; i < kSampleWindows; ++i) {
    // The division rounds down, so the last window cannot run past the end. As size exceeds the
    // sum of all windows, the stride is at least one window and none overlap.
    ByteWindow window{last / (kSampleWindows - 1) * i,
                      std::vector<std::uint8_t>(kSampleWindowBytes)};
    read(window.offset, window.bytes.size(), window.bytes.data());
    sample.windows.push_back(std::move(window));
  }
  return sample;
}

FileSample SampleOfBytes(std::span<const std::uint8_t> bytes) {
  return SampleOf(bytes.size(), [&](std::uint64_t offset, std::size_t count, std::uint8_t* dest) {
    std::memcpy(dest, bytes.data() + offset, count);
  });
}

namespace {

// Records of one byte: the reader then reads any range of the file by position.
const std::vector<FieldDesc> kByteRecords{FieldDesc{1, FieldType::Hex}};

// With one-byte records and no header items, a record number serves as a byte offset and a record
// count as a byte count.
FileSample SampleOfReader(const RecordFileReader& file) {
  return SampleOf(file.FileSize(),
                  [&](std::uint64_t offset, std::size_t count, std::uint8_t* dest) {
                    file.ReadRecords(offset, count, dest);
                  });
}

}  // namespace

FileSample SampleOfFile(const std::string& path) {
  return SampleOfReader(RecordFileReader(path, HeaderItems{}, kByteRecords));
}

FileSample SampleOfDescriptor(int descriptor, const std::string& name) {
  return SampleOfReader(RecordFileReader(descriptor, name, HeaderItems{}, kByteRecords));
}

}  // namespace recedit
