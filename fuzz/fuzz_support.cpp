/*
 * Turns raw fuzzer bytes into header items and field descriptors, and manages the scratch files.
 * The draws advance one shared position, so reordering them changes what a saved input means. Rest
 * takes everything left, so later draws give zeros or empty texts.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "field_codec.h"

namespace recedit::fuzz {

std::string FuzzInput::Text(std::size_t maxLength) {
  // Drawn before the room is measured: arguments are evaluated in no set order.
  const std::size_t wanted = Byte() % (maxLength + 1);
  // With a maxLength of 32, a byte of 40 asks for 40 % 33 = 7 bytes; if only 3 remain, the text
  // has 3.
  const std::size_t length = std::min<std::size_t>(wanted, size_ - pos_);
  std::string text(reinterpret_cast<const char*>(data_ + pos_), length);
  pos_ += length;
  return text;
}

std::string FuzzInput::Rest() {
  std::string text(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
  pos_ = size_;
  return text;
}

HeaderItems DrawFormat(FuzzInput& in) {
  const std::uint8_t flags = in.Byte();
  HeaderItems format;
  if (flags & 1) format.id = in.Text(32);
  if (flags & 2) {
    format.versionMajor = in.Byte();
    format.versionMinor = in.Byte();
  }
  format.hasHeaderLength = (flags & 4) != 0;
  format.hasFieldTable = (flags & 8) != 0;
  format.hasRecordCount = (flags & 16) != 0;
  return format;
}

std::vector<FieldDesc> DrawFields(FuzzInput& in) {
  std::vector<FieldDesc> fields(1 + in.Byte() % 4);
  for (FieldDesc& field : fields) {
    const std::uint8_t kind = in.Byte();
    field.type = (kind & 1) ? FieldType::Unsigned : FieldType::Asciiz;
    // Bit 0 picks the type and the upper bits the length: kind 17 gives a number of 1 + 8 % 8 = 1
    // byte, kind 16 a string of 8. A string may get length 0.
    field.length = (kind & 1) ? static_cast<std::uint16_t>(1 + (kind >> 1) % 8)
                              : static_cast<std::uint16_t>(kind >> 1);
  }
  return fields;
}

std::vector<FieldDesc> DrawTypedFields(FuzzInput& in) {
  const std::span<const FieldCodec* const> codecs = Codecs();
  std::vector<FieldDesc> fields(1 + in.Byte() % 4);
  for (FieldDesc& field : fields) {
    const FieldCodec& codec = *codecs[in.Byte() % codecs.size()];
    // Mostly short fields, sometimes any length up to the type's largest.
    const std::uint8_t pick = in.Byte();
    // A pick below 0x80 is the wanted length itself; otherwise the next two bytes replace it.
    const std::uint16_t wanted = (pick & 0x80) ? in.U16() : static_cast<std::uint16_t>(pick);
    field.type = codec.Type();
    field.length = std::max<std::uint16_t>(1, codec.AllowedLength(wanted));
  }
  return fields;
}

namespace {

struct ScratchFolder {
  std::filesystem::path path;
  ScratchFolder() {
    // mkdtemp fills in the X's in place, so the path is taken from the pattern only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "recedit-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Finding("no scratch folder");
    path = pattern;
  }
  ~ScratchFolder() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

std::string ScratchPath(std::string_view name) {
  // Made on the first call and shared by later ones. Finding aborts, which skips static
  // destructors, so the folder outlives a finding.
  static ScratchFolder folder;
  return (folder.path / name).string();
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings out buffered write errors; a failed open is caught here too.
  if (!out.flush()) Finding("cannot write the scratch file");
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Finding(const char* what) {
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

}  // namespace recedit::fuzz
