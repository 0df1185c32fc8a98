#include "record_sort.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <queue>
#include <vector>

#include "column_input.h"
#include "exception.h"
#include "record_layout.h"
#include "record_order.h"

namespace recedit::cli {

namespace {

// What a record costs besides its bytes while a run is sorted: its key and its place.
constexpr std::size_t kSortBytesPerRecord = 48;
constexpr std::size_t kRunReadBytes = std::size_t{1} << 20;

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

class Sorter {
 public:
  Sorter(RecordFileReader& reader, std::size_t field, SortDirection direction,
         const std::string& outPath, std::size_t memoryBytes, InterruptCleanup* cleanup)
      : reader_(reader),
        field_(reader.Header().layout.fields[field]),
        desc_{field_.length, field_.type},
        order_(&desc_),
        direction_(direction),
        recordSize_(static_cast<std::size_t>(reader.Header().layout.recordSize)),
        runRecords_(std::max<std::size_t>(1, memoryBytes / (recordSize_ + kSortBytesPerRecord))),
        memoryBytes_(memoryBytes),
        runs_(outPath, cleanup) {}

  void Run(RecordFileWriter& out) {
    std::vector<std::uint8_t> chunk;
    const auto flush = [&](bool last) {
      if (chunk.empty()) return;
      const std::vector<std::uint32_t> sorted = SortChunk(chunk);
      if (last && runs_.Count() == 0) {
        for (const std::uint32_t i : sorted) {
          std::memcpy(out.NextRecord(), chunk.data() + i * recordSize_, recordSize_);
        }
      } else {
        WriteRun(chunk, sorted);
      }
      chunk.clear();
    };
    for (auto block = reader_.NextBlock(); !block.empty(); block = reader_.NextBlock()) {
      for (std::size_t at = 0; at < block.size(); at += recordSize_) {
        chunk.insert(chunk.end(), block.data() + at, block.data() + at + recordSize_);
        if (chunk.size() / recordSize_ == runRecords_) flush(false);
      }
    }
    flush(true);
    if (runs_.Count() != 0) Merge(out);
  }

 private:
  std::vector<std::uint32_t> SortChunk(const std::vector<std::uint8_t>& chunk) {
    const std::size_t n = chunk.size() / recordSize_;
    RecordOrder order(n, 1, direction_);
    std::vector<char> scratch(field_.ScratchSize());
    order.AddKey(order_, [&](std::size_t i) {
      return field_.Decode(chunk.data() + i * recordSize_ + field_.offset, scratch.data());
    });
    return order.Sort();
  }

  void WriteRun(const std::vector<std::uint8_t>& chunk, const std::vector<std::uint32_t>& sorted) {
    std::FILE* file = runs_.Create();
    for (const std::uint32_t i : sorted) {
      if (std::fwrite(chunk.data() + i * recordSize_, 1, recordSize_, file) != recordSize_) {
        FileFailure(runs_.PathOf(runs_.Count() - 1), "write");
      }
    }
    if (std::fflush(file) != 0) FileFailure(runs_.PathOf(runs_.Count() - 1), "write");
  }

  // One sorted run read a block at a time.
  struct RunReader {
    std::FILE* file;
    std::vector<std::uint8_t> buffer;
    std::size_t at = 0;
    std::size_t end = 0;
    std::vector<char> scratch;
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
    return run.at < run.end || Refill(run, index);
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
      runs[i].scratch.resize(field_.ScratchSize());
      if (Refill(runs[i], i)) live.push_back(i);
    }
    const auto key = [&](std::size_t i) {
      RunReader& run = runs[i];
      return field_.Decode(run.buffer.data() + run.at + field_.offset, run.scratch.data());
    };
    // The heap's top is the run whose record comes next; equal keys go by run, as the runs hold
    // the records in their order.
    const auto later = [&](std::size_t a, std::size_t b) {
      const int c = order_.SortCompare(key(a), key(b), direction_);
      return c != 0 ? c > 0 : a > b;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heap(later, live);
    while (!heap.empty()) {
      const std::size_t i = heap.top();
      heap.pop();
      std::memcpy(out.NextRecord(), runs[i].buffer.data() + runs[i].at, recordSize_);
      if (Advance(runs[i], i)) heap.push(i);
    }
  }

  RecordFileReader& reader_;
  RecordLayout::Field field_;
  FieldDesc desc_;
  ValueOrder order_;
  SortDirection direction_;
  std::size_t recordSize_;
  std::size_t runRecords_;
  std::size_t memoryBytes_;
  RunFiles runs_;
};

}  // namespace

void SortRecordStream(RecordFileReader& reader, std::size_t field, SortDirection direction,
                      RecordFileWriter& out, const std::string& outPath, std::size_t memoryBytes,
                      InterruptCleanup* cleanup) {
  Sorter(reader, field, direction, outPath, memoryBytes, cleanup).Run(out);
}

}  // namespace recedit::cli
