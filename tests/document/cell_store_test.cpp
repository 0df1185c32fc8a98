#include "cell_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "field_codec.h"
#include "row_buffer.h"

namespace recedit {
namespace {

TEST(CellStore, UnwrittenCellsReadEmptyAndTextsSurviveAnyIndex) {
  CellStore store;
  EXPECT_EQ(store.Get(3, 7), "");
  store.Set(70000, 2, "far");
  store.Set(0, 1000000, "deep");
  EXPECT_EQ(store.Get(70000, 2), "far");
  EXPECT_EQ(store.Get(0, 1000000), "deep");
  EXPECT_EQ(store.Get(69999, 2), "");
  store.Set(-1, 0, "ignored");
  EXPECT_EQ(store.Get(-1, 0), "");
}

// Random writes of short and long texts, replacements and self-referencing writes, checked
// against a plain model, so that the packed row layout and its garbage collection are exercised.
TEST(CellStore, MatchesAPlainModelUnderRandomWrites) {
  std::mt19937 rng(42);
  CellStore store;
  std::vector<std::vector<std::string>> model(20, std::vector<std::string>(30));
  for (int i = 0; i < 20000; ++i) {
    int r = static_cast<int>(rng() % 20), c = static_cast<int>(rng() % 30);
    std::string text;
    switch (rng() % 4) {
      case 0:
        break;
      case 1:
        text = std::string(rng() % 5, static_cast<char>('a' + rng() % 26));
        break;
      case 2:
        text = std::string(rng() % 300, static_cast<char>(rng() % 256));
        break;
      case 3: {
        int from = static_cast<int>(rng() % 30);
        std::string_view own = store.Get(from, r);
        own = own.substr(0, own.size() / 2);
        text = std::string(own);
        store.Set(c, r, own);  // the text points into the row being written
        model[r][c] = text;
        continue;
      }
    }
    store.Set(c, r, text);
    model[r][c] = text;
  }
  for (int r = 0; r < 20; ++r) {
    for (int c = 0; c < 30; ++c) {
      ASSERT_EQ(store.Stored(c, r), model[r][c]) << c << "," << r;
      ASSERT_EQ(store.Get(c, r), CellTextOf(model[r][c])) << c << "," << r;
    }
  }
}

// A string field read with bytes after its first zero shows the text before it, and keeps the
// rest through moves and copies until the cell is written.
TEST(CellStore, BytesAfterAZeroAreKeptButNotShown) {
  using namespace std::string_literals;
  const std::string field = "AB\0CD"s;
  CellStore store;
  store.Set(1, 1, field);
  store.Set(2, 1, "plain");
  EXPECT_EQ(store.Get(1, 1), "AB");
  EXPECT_EQ(store.Stored(1, 1), field);
  EXPECT_EQ(store.Stored(2, 1), "plain");

  store.MoveColumn(1, 3);
  store.MoveRow(1, 4);
  EXPECT_EQ(store.Get(3, 4), "AB");
  EXPECT_EQ(store.Stored(3, 4), field);
  const CellRow copy = store.Row(4);
  EXPECT_EQ(copy.Stored(3), field);

  store.Set(3, 4, "AB");
  EXPECT_EQ(store.Stored(3, 4), "AB");
  EXPECT_EQ(copy.Get(3), "AB");
  EXPECT_EQ(copy.Stored(3), field);
}

// Records of one 8-byte float field held in memory, as a file's records are read.
class FloatRecords final : public StoredRecords {
 public:
  explicit FloatRecords(std::vector<double> values) : values_(std::move(values)) {}
  [[nodiscard]] std::uint64_t Count() const override { return values_.size(); }
  [[nodiscard]] const std::vector<FieldDesc>& Fields() const override { return fields_; }
  [[nodiscard]] const std::uint8_t* Record(std::uint64_t index,
                                           RecordScratch& scratch) const override {
    scratch.block.resize(8);
    std::memcpy(scratch.block.data(), &values_[index], 8);
    return scratch.block.data();
  }
  [[nodiscard]] std::string_view Field(const std::uint8_t* record, int,
                                       RecordScratch& scratch) const override {
    scratch.numbers.resize(64);
    return CodecOrString(FieldType::Float).Decode(record, 8, scratch.numbers.data());
  }
  bool Copy(std::uint64_t first, std::uint64_t count, std::uint8_t* out) const override {
    std::memcpy(out, &values_[first], count * 8);
    return true;
  }
  [[nodiscard]] std::uint64_t RecordSize() const override { return 8; }
  [[nodiscard]] std::string Failure() const override { return {}; }
  [[nodiscard]] std::uint64_t FailedReads() const override { return 0; }
  [[nodiscard]] bool Unchanged() const override { return true; }
  [[nodiscard]] const std::string& FilePath() const override { return path_; }

 private:
  std::vector<double> values_;
  std::string path_ = "floats.bin";
  std::vector<FieldDesc> fields_{{8, FieldType::Float}};
};

// A row read again is the last to leave the cache: a view of it survives the read of one more
// row after the cache filled.
TEST(CellStore, ARowReadAgainOutlivesTheNextRowRead) {
  std::vector<double> values;
  for (int r = 0; r < 40; ++r) values.push_back(r + 1.5);
  CellStore store;
  store.SetSource(std::make_shared<FloatRecords>(values));
  for (int r = 1; r <= 16; ++r) ASSERT_EQ(store.Get(1, r), std::to_string(r) + ".5");
  const std::string_view first = store.Get(1, 1);
  ASSERT_EQ(store.Get(1, 17), "17.5");
  EXPECT_EQ(first, "1.5");
}

// In the sanitizer build a row leaving the cache frees its texts: a view kept past the read of
// another row fails where it is used.
TEST(CellStore, AViewUsedAfterItsRowLeftTheCacheIsCaught) {
#ifndef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "needs the AddressSanitizer build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetRowCacheRowsForTests(1);
  CellStore store;
  store.SetSource(std::make_shared<FloatRecords>(std::vector<double>{1.5, 2.5}));
  const std::string_view first = store.Get(1, 1);
  ASSERT_EQ(store.Get(1, 2), "2.5");
  EXPECT_DEATH((void)std::string(first), "use-after-poison");
  SetRowCacheRowsForTests(16);
#endif
}

TEST(CellStore, MovesRowsAndColumnsLikeAGridDrag) {
  CellStore store;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) store.Set(c, r, std::to_string(c) + "/" + std::to_string(r));
  store.MoveRow(0, 2);  // 1, 2 move up
  EXPECT_EQ(store.Get(1, 0), "1/1");
  EXPECT_EQ(store.Get(1, 1), "1/2");
  EXPECT_EQ(store.Get(1, 2), "1/0");
  store.MoveColumn(3, 1);  // 1, 2 move right
  EXPECT_EQ(store.Get(1, 3), "3/3");
  EXPECT_EQ(store.Get(2, 3), "1/3");
  EXPECT_EQ(store.Get(3, 3), "2/3");
  store.MoveColumn(1, 6);  // beyond the written columns
  EXPECT_EQ(store.Get(6, 3), "3/3");
  EXPECT_EQ(store.Get(5, 3), "");
  EXPECT_EQ(store.Get(1, 3), "1/3");
}

TEST(CellRow, CopiesAreIndependent) {
  CellRow a;
  a.Set(0, "one");
  a.Set(2, std::string(100, 'x'));
  CellRow b = a;
  b.Set(0, "changed");
  EXPECT_EQ(a.Get(0), "one");
  EXPECT_EQ(b.Get(2), std::string(100, 'x'));
}

}  // namespace
}  // namespace recedit

namespace recedit {
namespace {

// Buffers from slabs and from the heap, released in any order, never overlap and stay aligned.
TEST(RowBuffer, BuffersAreAlignedAndDistinctWhateverTheReleaseOrder) {
  std::mt19937 rng(7);
  struct Live {
    char* buffer;
    std::size_t size;
    char fill;
  };
  std::vector<Live> live;
  for (int round = 0; round < 20000; ++round) {
    if (!live.empty() && rng() % 3 == 0) {
      const std::size_t i = rng() % live.size();
      ReleaseRowBuffer(live[i].buffer);
      live[i] = live.back();
      live.pop_back();
      continue;
    }
    const std::size_t size = rng() % 8 == 0 ? 100000 + rng() % 1000 : rng() % 300;
    char* buffer = AllocateRowBuffer(size);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(buffer) % 8, 0u);
    const auto fill = static_cast<char>(round & 0x7f);
    std::memset(buffer, fill, size);
    live.push_back({buffer, size, fill});
  }
  for (const Live& l : live) {
    for (std::size_t b = 0; b < l.size; ++b) ASSERT_EQ(l.buffer[b], l.fill);
    ReleaseRowBuffer(l.buffer);
  }
}

}  // namespace
}  // namespace recedit
