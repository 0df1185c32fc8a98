#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress.h"
#include "record_layout.h"
#include "record_source.h"

namespace recedit {

// What keeps two layouts from being compared field by field: the field counts, else the first
// field whose type or length differs ("field 2: the lengths differ: 4 and 8 bytes"); empty when
// they are the same. Fields count from 1.
[[nodiscard]] std::string LayoutDifference(const RecordLayout& a, const RecordLayout& b);

enum class DifferenceKind { Changed, OnlyA, OnlyB };

// One difference between records of a and b; records and fields count from 0.
struct RecordDifference {
  DifferenceKind kind = DifferenceKind::Changed;
  std::uint64_t recordA = 0;  // not for OnlyB
  std::uint64_t recordB = 0;  // not for OnlyA
  std::size_t field = 0;      // Changed only
  // The cell texts of the field (Changed only); valid during the call.
  std::string_view textA;
  std::string_view textB;
};
using DifferenceSink = std::function<void(const RecordDifference&)>;
// Told of every pair of records matched (records from 0), changed or not.
using PairSink = std::function<void(std::uint64_t recordA, std::uint64_t recordB)>;

// Compares the fields of two records of one layout, as CompareRecords does.
class RecordPairComparer {
 public:
  explicit RecordPairComparer(const RecordLayout& layout);
  // Hands every field in which a and b differ to sink, as a Changed difference.
  void Compare(const std::uint8_t* a, const std::uint8_t* b, std::uint64_t recordA,
               std::uint64_t recordB, const DifferenceSink& sink);

 private:
  const RecordLayout& layout_;
  std::vector<char> scratchA_;
  std::vector<char> scratchB_;
};

// How records of the two files are paired: by position, or by equal texts of a key field
// (records with the same key are paired in their order).
struct RecordMatching {
  std::optional<std::size_t> keyField;  // from 0
};

// Compares the records of a with those of b, both of layout, and hands every difference to sink.
// A field differs when its bytes and its texts differ: a string's bytes after its end do not
// count, every other byte does (0 and -0 differ, so do NaNs of other payloads).
// By position: in record order, then the records the longer file has beyond the other. Memory:
// a block of each file.
// By key: in a's order (changed fields and records only in a), then the records only in b, in
// b's order. Memory: the keys (longer than 8 bytes) and 16 bytes per record of each file; the
// records of b are read where they lie. Throws Exception when a file cannot be read,
// OperationCancelled when progress (records read) asks to stop. pairs, when set, is told of
// every pair matched.
void CompareRecords(const StoredRecords& a, const StoredRecords& b, const RecordLayout& layout,
                    const RecordMatching& matching, const DifferenceSink& sink,
                    const Progress& progress = {}, const PairSink& pairs = {});

}  // namespace recedit
