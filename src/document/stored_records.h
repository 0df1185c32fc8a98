#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "field_desc.h"

namespace recedit {

// Room a reader of stored records keeps for itself: the block of records read last and the
// texts decoded from one. One per thread that reads.
struct RecordScratch {
  std::uint64_t blockOwner = 0;  // the id of the records the block was read from (never 0)
  std::vector<std::uint8_t> block;
  std::uint64_t blockFirst = 0;
  std::uint64_t blockRecords = 0;
  std::vector<char> numbers;
  std::vector<char> values;  // a converted column's text
  std::vector<std::string_view> texts;
};

// The records of an open file, read when they are needed rather than at the open. Reading is
// safe from several threads at once, each with its own scratch.
class StoredRecords {
 public:
  StoredRecords();
  StoredRecords(const StoredRecords&) = delete;
  StoredRecords& operator=(const StoredRecords&) = delete;
  virtual ~StoredRecords() = default;
  // Given to no other records in this process, so that a scratch knows whose block it holds
  // (an address may be reused by records made later).
  [[nodiscard]] std::uint64_t Id() const { return id_; }
  [[nodiscard]] virtual std::uint64_t Count() const = 0;
  // The fields the records were read with; a record decodes into a text per field.
  [[nodiscard]] virtual const std::vector<FieldDesc>& Fields() const = 0;
  [[nodiscard]] int FieldCount() const { return static_cast<int>(Fields().size()); }
  // The bytes of record index, in scratch's block; null when the record could not be read (the
  // file changed under the program), and Failure then tells.
  [[nodiscard]] virtual const std::uint8_t* Record(std::uint64_t index,
                                                   RecordScratch& scratch) const = 0;
  // What field j of record (from Record) stores, as a cell stores it; the view lives in
  // scratch until the same field is decoded again.
  [[nodiscard]] virtual std::string_view Field(const std::uint8_t* record, int j,
                                               RecordScratch& scratch) const = 0;
  // Every field of record index into scratch.texts (field j at j). False, with every text
  // empty, when the record could not be read.
  bool Decode(std::uint64_t index, RecordScratch& scratch) const {
    scratch.texts.assign(Fields().size(), {});
    const std::uint8_t* record = Record(index, scratch);
    if (!record) return false;
    for (std::size_t j = 0; j < scratch.texts.size(); ++j) {
      scratch.texts[j] = Field(record, static_cast<int>(j), scratch);
    }
    return true;
  }
  // Where record first lies in an open file that the kernel can copy from, the records after it
  // following; nullopt when the records lie in no such file.
  struct FilePlace {
    int descriptor;
    std::uint64_t offset;
  };
  [[nodiscard]] virtual std::optional<FilePlace> PlaceInFile(std::uint64_t /*first*/) const {
    return std::nullopt;
  }
  // Copies count records from first, as the file holds them, to out. False when they could no
  // longer be read.
  virtual bool Copy(std::uint64_t first, std::uint64_t count, std::uint8_t* out) const = 0;
  [[nodiscard]] virtual std::uint64_t RecordSize() const = 0;
  // Why a read failed, for the user; empty while every read succeeded.
  [[nodiscard]] virtual std::string Failure() const = 0;
  // How many reads failed so far.
  [[nodiscard]] virtual std::uint64_t FailedReads() const = 0;

 private:
  const std::uint64_t id_;
};

}  // namespace recedit
