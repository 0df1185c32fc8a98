/*
 * Presents the table as stored records by encoding a row whenever it is asked for, so nothing is
 * kept between calls except the layout and the decoding offsets. Record fills the caller's
 * scratch, and Field then decodes out of that record using the same scratch. Questions about read
 * failures and outside changes go to the document's own source, and a document without one reports
 * none.
 */
#include "document_records.h"

#include "exception.h"

namespace recedit {

DocumentRecords::DocumentRecords(const Document& document)
    : doc_(document),
      encoder_(document),
      failures_(document),
      scratchAt_(FieldRoomsAt(encoder_.Layout())) {}

std::uint64_t DocumentRecords::Count() const {
  return static_cast<std::uint64_t>(doc_.RowCount() - 1);
}

void DocumentRecords::EncodeRow(int row, std::uint8_t* dest) const {
  try {
    encoder_.Encode(doc_.RowAt(row), dest);
  } catch (const ValueRefused&) {
    // An unreadable record shows empty, which a number field refuses: the cause is told.
    failures_.Check();
    throw;
  }
}

// Index 0 is row 1. The pointer leads into scratch.block, so it holds until the scratch is used
// for another record.
const std::uint8_t* DocumentRecords::Record(std::uint64_t index, RecordScratch& scratch) const {
  if (index >= Count()) return nullptr;
  scratch.block.resize(static_cast<std::size_t>(RecordSize()));
  // Rows are encoded anew each time: the block is no one's to find again.
  scratch.blockOwner = 0;
  scratch.blockRecords = 0;
  EncodeRow(static_cast<int>(index) + 1, scratch.block.data());
  // Needed even when encoding succeeded: a text field accepts the empty cell of an unreadable
  // record.
  failures_.Check();
  scratch.numbers.resize(scratchAt_.back());
  return scratch.block.data();
}

std::string_view DocumentRecords::Field(const std::uint8_t* record, int j,
                                        RecordScratch& scratch) const {
  const RecordLayout::Field& f = Layout().fields[static_cast<std::size_t>(j)];
  return f.DecodeStored(record + f.offset,
                        scratch.numbers.data() + scratchAt_[static_cast<std::size_t>(j)]);
}

bool DocumentRecords::Copy(std::uint64_t first, std::uint64_t count, std::uint8_t* out) const {
  // Subtracting avoids the overflow that first + count could have: with 10 records, first 8 and
  // count 3 fail because 3 > 2.
  if (first > Count() || count > Count() - first) return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    EncodeRow(static_cast<int>(first + i) + 1, out + i * RecordSize());
  }
  failures_.Check();
  return true;
}

std::string DocumentRecords::Failure() const {
  const StoredRecords* source = doc_.Source();
  return source ? source->Failure() : std::string();
}

std::uint64_t DocumentRecords::FailedReads() const {
  const StoredRecords* source = doc_.Source();
  return source ? source->FailedReads() : 0;
}

bool DocumentRecords::Unchanged() const {
  const StoredRecords* source = doc_.Source();
  return !source || source->Unchanged();
}

}  // namespace recedit
