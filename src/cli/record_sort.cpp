#include "record_sort.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <queue>
#include <vector>

#include "column_input.h"
#include "exception.h"
#include "field_sort_key.h"
#include "huge_pages.h"
#include "record_gather.h"
#include "record_layout.h"
#include "record_source.h"

namespace recedit::cli {

namespace {

// What a record costs besides its bytes while a run is sorted: its key and its place, twice for
// the radix sort's room. An eighth of the memory is left to the blocks read and written.
constexpr std::size_t kSortBytesPerRecord = 2 * sizeof(KeyedIndex);
constexpr std::size_t kRunReadBytes = std::size_t{1} << 20;
// The room a gather leaves to the blocks read and written and to the program itself.
constexpr std::size_t kGatherOtherBytes = std::size_t{24} << 20;
// Records whose gather would read the file more often than this are sorted in runs instead,
// which read and write them twice.
constexpr std::uint64_t kMostGatherPasses = 16;

[[noreturn]] void FileFailure(const std::string& path, const char* what) {
  throw Exception("cannot " + std::string(what) + " '" + path + "': " + std::strerror(errno));
}

// Temporary files of sorted runs beside the output, removed when done.
class RunFiles {
 public:
  RunFiles(std::string outPath, InterruptCleanup* cleanup)
      : base_(std::move(outPath)), cleanup_(cleanup) {}
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;
  ~RunFiles() {
    for (std::size_t i = 0; i < files_.size(); ++i) {
      std::fclose(files_[i]);
      ::unlink(paths_[i].c_str());
    }
  }

  std::FILE* Create() {
    std::string path = base_ + ".sort-XXXXXX";
    int fd = -1;
    const auto make = [&] {
      fd = ::mkstemp(path.data());
      return fd < 0 ? std::string() : path;
    };
    if (cleanup_) {
      cleanup_->Add(make);
    } else {
      (void)make();
    }
    if (fd < 0) FileFailure(path, "create");
    std::FILE* file = ::fdopen(fd, "w+b");
    if (!file) {
      ::close(fd);
      ::unlink(path.c_str());
      FileFailure(path, "open");
    }
    files_.push_back(file);
    paths_.push_back(std::move(path));
    return file;
  }
  [[nodiscard]] const std::string& PathOf(std::size_t i) const { return paths_[i]; }
  [[nodiscard]] std::FILE* File(std::size_t i) const { return files_[i]; }
  [[nodiscard]] std::size_t Count() const { return files_.size(); }

 private:
  std::string base_;
  InterruptCleanup* cleanup_;
  std::vector<std::FILE*> files_;
  std::vector<std::string> paths_;
};

// Room for n words in huge pages.
void Reserve(std::vector<std::uint64_t>& words, std::size_t n) {
  if (words.capacity() >= n) return;
  words.reserve(n);
  AdviseHugePages(words.data(), n * sizeof(std::uint64_t));
}

// The memory of words, as bytes.
std::span<std::uint8_t> BytesOf(std::vector<std::uint64_t>& words) {
  return {reinterpret_cast<std::uint8_t*>(words.data()), words.size() * sizeof(std::uint64_t)};
}

class Sorter {
 public:
  Sorter(const StoredRecords& records, std::size_t field, SortDirection direction,
         const std::string& outPath, std::size_t memoryBytes, std::size_t gatherBytes,
         InterruptCleanup* cleanup)
      : records_(records),
        reader_(records),
        offset_(LayoutOf(records.Fields()).fields[field].offset),
        field_(records.Fields()[field]),
        key_(&field_, direction),
        recordSize_(static_cast<std::size_t>(records.RecordSize())),
        runRecords_(
            std::max<std::size_t>(1, memoryBytes / 8 * 7 / (recordSize_ + kSortBytesPerRecord))),
        memoryBytes_(memoryBytes),
        gatherBytes_(gatherBytes),
        runs_(outPath, cleanup) {}

  void Run(RecordFileWriter& out) {
    if (SortByGather(out)) return;
    std::vector<std::uint8_t> chunk;
    chunk.reserve(std::min<std::size_t>(runRecords_, reader_.Records()) * recordSize_);
    const auto flush = [&](bool last) {
      if (chunk.empty()) return;
      SortChunk(chunk);
      if (last && runs_.Count() == 0) {
        WriteSorted(chunk, [&](const std::uint8_t* block, std::size_t bytes) {
          for (std::size_t at = 0; at < bytes; at += recordSize_) {
            std::memcpy(out.NextRecord(), block + at, recordSize_);
          }
        });
      } else {
        WriteRun(chunk);
      }
      chunk.clear();
    };
    for (auto block = reader_.NextBlock(); !block.empty(); block = reader_.NextBlock()) {
      // The block's records go into the chunk in as few copies as the runs allow.
      for (std::size_t at = 0; at < block.size();) {
        const std::size_t room = runRecords_ * recordSize_ - chunk.size();
        const std::size_t n = std::min(room, block.size() - at);
        chunk.insert(chunk.end(), block.data() + at, block.data() + at + n);
        at += n;
        if (chunk.size() == runRecords_ * recordSize_) flush(false);
      }
    }
    flush(true);
    // The merge reads the runs in the room the chunk had.
    std::vector<std::uint8_t>().swap(chunk);
    std::vector<KeyedIndex>().swap(sorted_);
    if (runs_.Count() != 0) Merge(out);
  }

 private:
  // Sorts keys of 32 bits or less: each record's key packed above its number and sorted, which
  // gives each record its place in the output; then the records are gathered to their places
  // (GatherToPlaces), a batch per pass over the file, in the memory the places leave. False,
  // having written nothing, when the keys do not fit or the passes would be many.
  bool SortByGather(RecordFileWriter& out) {
    const std::uint64_t records = reader_.Records();
    // The keys and the sort's room, with an eighth of the memory left to gather records in.
    const bool fits = key_.KeyOrdersAll() && field_.length <= 4 && records > 0 &&
                      records <= std::uint64_t{1} << 32 &&
                      records * 2 * sizeof(std::uint64_t) <= memoryBytes_ / 8 * 7;
    if (!fits) return false;
    const std::uint64_t batchBytes = gatherBytes_ != 0
                                         ? gatherBytes_
                                         : memoryBytes_ - records * sizeof(std::uint32_t) -
                                               std::min(kGatherOtherBytes, memoryBytes_ / 8);
    const std::size_t bufferBytes = GatherBufferBytes(records, recordSize_, batchBytes);
    if (GatherPasses(records, recordSize_, bufferBytes) > kMostGatherPasses) return false;
    const RecordRead read = [&](std::uint64_t first, std::uint64_t count, std::uint8_t* dest) {
      if (!records_.Copy(first, count, dest)) throw Exception(records_.Failure());
    };
    HalvesReader reader(read, records, recordSize_);
    // The keys and the sort's room become the gather's buffers where those are larger, so that
    // each page is touched once; otherwise they go before the buffers come.
    const std::size_t words = (bufferBytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
    const bool reused = records <= words;
    std::vector<std::uint64_t> keys;
    std::vector<std::uint64_t> room;
    Reserve(keys, reused ? words : records);
    Reserve(room, reused ? words : records);
    keys.resize(records);
    // A key keeps room for decoded texts: one for each thread.
    const FieldSortKey secondKey = key_;
    reader.Visit(
        [&](int half, std::uint64_t first, std::uint64_t count, const std::uint8_t* block) {
          const FieldSortKey& key = half == 0 ? key_ : secondKey;
          for (std::uint64_t i = 0; i < count; ++i) {
            keys[first + i] = key.Of(block + i * recordSize_ + offset_);
          }
        });
    const std::optional<KeyPacking> packing = KeyPacking::Of(keys);
    if (!packing) return false;
    for (std::size_t j = 0; j < keys.size(); ++j) {
      keys[j] = packing->Packed(keys[j], static_cast<std::uint32_t>(j));
    }
    RadixSortHigh(keys, room);
    if (!reused) std::vector<std::uint64_t>().swap(room);
    const auto places = std::make_unique_for_overwrite<std::uint32_t[]>(records);
    AdviseHugePages(places.get(), records * sizeof(std::uint32_t));
    for (std::size_t j = 0; j < keys.size(); ++j) {
      places[keys[j] & 0xffffffffu] = static_cast<std::uint32_t>(j);
    }
    if (!reused) std::vector<std::uint64_t>().swap(keys);
    // One pass needs no second buffer.
    const bool onePass = GatherPasses(records, recordSize_, bufferBytes) == 1;
    for (std::vector<std::uint64_t>* buffer : {&keys, &room}) {
      const std::size_t n = buffer == &room && onePass ? 0 : words;
      Reserve(*buffer, n);
      buffer->resize(n);
    }
    GatherToPlaces(reader, {places.get(), static_cast<std::size_t>(records)}, BytesOf(keys),
                   BytesOf(room), out);
    return true;
  }

  // Sorts the chunk's records into sorted_.
  void SortChunk(const std::vector<std::uint8_t>& chunk) {
    const std::size_t n = chunk.size() / recordSize_;
    sorted_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      sorted_[i] = {key_.Of(chunk.data() + i * recordSize_ + offset_),
                    static_cast<std::uint32_t>(i)};
    }
    SortByFieldKey(sorted_, key_, chunk.data(), recordSize_, offset_);
  }

  // Hands the chunk's records in sorted_'s order to write, a block at a time.
  template <typename Write>
  void WriteSorted(const std::vector<std::uint8_t>& chunk, Write write) {
    const std::size_t per = std::max<std::size_t>(1, kRecordBlockBytes / recordSize_);
    std::vector<std::uint8_t> block(std::min(per, sorted_.size()) * recordSize_);
    for (std::size_t i = 0; i < sorted_.size();) {
      const std::size_t n = std::min(per, sorted_.size() - i);
      for (std::size_t k = 0; k < n; ++k, ++i) {
        std::memcpy(block.data() + k * recordSize_,
                    chunk.data() + std::size_t{sorted_[i].index} * recordSize_, recordSize_);
      }
      write(block.data(), n * recordSize_);
    }
  }

  void WriteRun(const std::vector<std::uint8_t>& chunk) {
    std::FILE* file = runs_.Create();
    const std::string& path = runs_.PathOf(runs_.Count() - 1);
    WriteSorted(chunk, [&](const std::uint8_t* block, std::size_t bytes) {
      if (std::fwrite(block, 1, bytes, file) != bytes) FileFailure(path, "write");
    });
    if (std::fflush(file) != 0) FileFailure(path, "write");
  }

  // One sorted run read a block at a time, with the key of its next record.
  struct RunReader {
    std::FILE* file;
    std::vector<std::uint8_t> buffer;
    std::size_t at = 0;
    std::size_t end = 0;
    std::uint64_t key = 0;
    [[nodiscard]] const std::uint8_t* Record() const { return buffer.data() + at; }
  };

  // Reads the run's next block; false at its end.
  bool Refill(RunReader& run, std::size_t index) {
    run.end = std::fread(run.buffer.data(), 1, run.buffer.size(), run.file);
    if (std::ferror(run.file)) FileFailure(runs_.PathOf(index), "read");
    run.at = 0;
    return run.end >= recordSize_;
  }

  bool Advance(RunReader& run, std::size_t index) {
    run.at += recordSize_;
    if (run.at >= run.end && !Refill(run, index)) return false;
    run.key = key_.Of(run.Record() + offset_);
    return true;
  }

  void Merge(RecordFileWriter& out) {
    const std::size_t count = runs_.Count();
    std::vector<RunReader> runs(count);
    // The runs' buffers together stay within the memory the runs were sorted in.
    const std::size_t perRun = std::max(
        recordSize_, std::min(kRunReadBytes, memoryBytes_ / count) / recordSize_ * recordSize_);
    std::vector<std::size_t> live;
    for (std::size_t i = 0; i < count; ++i) {
      runs[i].file = runs_.File(i);
      std::rewind(runs[i].file);
      runs[i].buffer.resize(perRun);
      if (Refill(runs[i], i)) {
        runs[i].key = key_.Of(runs[i].Record() + offset_);
        live.push_back(i);
      }
    }
    // The heap's top is the run whose record comes next; equal keys go by run, as the runs hold
    // the records in their order.
    const auto later = [&](std::size_t a, std::size_t b) {
      if (runs[a].key != runs[b].key) return runs[a].key > runs[b].key;
      const int c = key_.CompareTies(runs[a].Record() + offset_, runs[b].Record() + offset_);
      return c != 0 ? c > 0 : a > b;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heap(later, live);
    while (!heap.empty()) {
      const std::size_t i = heap.top();
      heap.pop();
      std::memcpy(out.NextRecord(), runs[i].Record(), recordSize_);
      if (Advance(runs[i], i)) heap.push(i);
    }
  }

  const StoredRecords& records_;
  RecordSource reader_;
  std::size_t offset_;
  FieldDesc field_;
  FieldSortKey key_;
  std::size_t recordSize_;
  std::size_t runRecords_;
  std::size_t memoryBytes_;
  std::size_t gatherBytes_;
  RunFiles runs_;
  std::vector<KeyedIndex> sorted_;  // the chunk's keys, then its records' sorted order
};

}  // namespace

void SortRecordStream(const StoredRecords& records, std::size_t field, SortDirection direction,
                      RecordFileWriter& out, const std::string& outPath, std::size_t memoryBytes,
                      InterruptCleanup* cleanup, std::size_t gatherBytes) {
  Sorter(records, field, direction, outPath, memoryBytes, gatherBytes, cleanup).Run(out);
}

}  // namespace recedit::cli
