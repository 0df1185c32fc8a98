#pragma once

#include <vector>

#include "field_rules.h"
#include "sampled_records.h"

namespace recedit {

// The fields of the sampled records, covering every byte: at each offset the first rule that
// holds (text, packed decimal, float, integer), else a constant byte or a byte of no pattern,
// runs of which make one hex field.
[[nodiscard]] std::vector<GuessedField> GuessFields(const SampledRecords& records);

}  // namespace recedit
