#pragma once

#include <cstdint>

#include "document.h"
#include "exception.h"

namespace recedit {

// Stops a command that met a record of the open file it could no longer read (the file changed
// on disk): such a record shows empty, and the command would go on with texts the file never
// held. Made before the command reads; Check throws CommandRefused with the changed-on-disk text
// when a read failed since, before anything has changed.
class ReadFailureGuard {
 public:
  explicit ReadFailureGuard(const Document& document)
      : source_(document.Source()), failedBefore_(source_ ? source_->FailedReads() : 0) {}

  void Check() const {
    if (source_ && source_->FailedReads() != failedBefore_)
      throw CommandRefused(source_->Failure());
  }

 private:
  const StoredRecords* source_;
  std::uint64_t failedBefore_;
};

}  // namespace recedit
