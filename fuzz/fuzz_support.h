#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "field_desc.h"
#include "record_format.h"

namespace recedit::fuzz {

// Draws values from the front of a fuzzer's input; an exhausted input gives zeros and empty
// texts, so that every input is a valid one.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  // A text of at most maxLength bytes, its length drawn first.
  std::string Text(std::size_t maxLength);
  std::string Rest();
  [[nodiscard]] bool Empty() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Header items drawn from the input: a flags byte, then the ID and version when chosen.
HeaderItems DrawFormat(FuzzInput& in);
// One to four descriptors of either type, lengths up to 255 for strings and 8 for numbers.
std::vector<FieldDesc> DrawFields(FuzzInput& in);
// One to four descriptors of any known type, each of any length its type allows.
std::vector<FieldDesc> DrawTypedFields(FuzzInput& in);

// A file of this process's own scratch folder, removed with it at exit.
std::string ScratchPath(std::string_view name);
void WriteWholeFile(const std::string& path, std::string_view bytes);
std::string ReadWholeFile(const std::string& path);

// Ends the run as a finding: the fuzzer and the replay both report an abort.
[[noreturn]] void Finding(const char* what);

}  // namespace recedit::fuzz
