#pragma once

#include <string>

#include "document.h"
#include "record_file.h"

namespace recedit {

// Puts what reading path gave into the document in one go and starts a new history: unmodified
// and named path when the records were loaded; when only the table's shape changed, as modified
// as it was. A read that never reached the table changes nothing. Throws CommandRefused
// when the table cannot take the records; the document may then hold part of them.
void ApplyRecordFile(Document& document, RecordFileContent& content, const std::string& path);

}  // namespace recedit
