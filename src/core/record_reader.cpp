// The record file reader, Open1Click.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "block_file.h"
#include "exception.h"
#include "main_form.h"
#include "notice.h"
#include "record_layout.h"

namespace recedit {
namespace {

constexpr const char* kTitle = "Binary record editor";
// Records are read in blocks of about this size (or one record, when a record is larger).
constexpr std::uint64_t kChunkBytes = 4u << 20;

// The first command-line argument as a full path, with ".bin" when its name has no extension.
std::string CommandLineFileName(const std::string& arg) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(arg, ec);
  if (ec) path = arg;
  std::string name = path.lexically_normal().string();
  const std::size_t slash = name.rfind('/');
  if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) {
    name += ".bin";
  }
  return name;
}

int DecimalDigits(std::uint64_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

std::string TooManyRecordsText() {
  return "too many Records (a table holds at most " + std::to_string(kMaxTableRecords) + ")";
}

// One open: a file handle from the first access to the end, the header complaints, and the
// records decoded straight into the grid's rows.
class RecordReader {
 public:
  explicit RecordReader(MainForm& form) : form_(form), name_(form.OpenDialogFileName) {}
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  ~RecordReader() { Close(); }

  void Run() {
    std::optional<std::string> failure;
    try {
      if (ChooseFile()) ReadFile();
    } catch (const Exception& e) {
      failure = e.what();
    } catch (const std::bad_alloc&) {
      failure = kOutOfMemoryText;
    }
    // The box shows over the records read before the failure, as they stand in the table.
    FinishRows();
    if (failure) ShowNotice(form_.platform, *failure, MB_ICONERROR);
    Close();
    if (!errors_.empty()) {
      ShowNotice(form_.platform, "Errors in the binary file:" + errors_, MB_ICONERROR);
    }
    form_.platform.SetTitle(kTitle);
    if (loaded_) {
      form_.platform.SetStatusText(0, "Data is loaded");
      form_.platform.SetTitle(std::string(kTitle) + " - " +
                              std::filesystem::path(name_).filename().string());
      form_.table.Modified = false;
      if (form_.OnFileDone) form_.OnFileDone(name_);
    }
  }

 private:
  // False when there is nothing to open.
  bool ChooseFile() {
    if (name_.empty()) name_ = form_.SaveDialogFileName;
    if (form_.StartupState != 2) {
      auto chosen = form_.platform.RunFileDialog(FileDialogKind::Open, name_);
      if (!chosen) return false;
      name_ = std::move(*chosen);
      return true;
    }
    if (!form_.DirectOpenFileName.empty()) {
      name_ = form_.DirectOpenFileName;
      return true;
    }
    const auto& args = form_.Arguments();
    if (args.empty() || args.front().empty()) return false;
    name_ = CommandLineFileName(args.front());
    return true;
  }

  void Record(const std::string& line) { errors_ += "\r\n- " + line; }

  void Read(void* buffer, std::size_t count) {
    (void)ReadBlock(name_, buffer, count, &handle_, false, 0);
    pos_ += count;
  }
  std::uint16_t ReadU16() {
    std::uint8_t bytes[2];
    Read(bytes, 2);
    return LoadU16(bytes);
  }
  mode_t FileKind() const {
    struct stat st {};
    if (::fstat(handle_, &st) != 0) throw Exception(SystemErrorText(errno, &name_));
    return st.st_mode & S_IFMT;
  }
  std::uint64_t FileSize() const {
    struct stat st {};
    if (::fstat(handle_, &st) != 0) throw Exception(SystemErrorText(errno, &name_));
    return st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  }

  // Header and records; returns early where a complaint ends the open.
  void ReadFile() {
    // Opening before anything else: a file that cannot be read fails with the table untouched.
    (void)ReadBlock(name_, nullptr, 0, &handle_, false, 0);
    const mode_t kind = FileKind();
    if (S_ISDIR(kind)) throw Exception(SystemErrorText(EISDIR, &name_));
    // Pipes and devices have no size to read records up to, and may never end.
    if (!S_ISREG(kind)) throw Exception("Bad file\r\n" + name_);
    const TRecordFormat& format = form_.RecordFormat;
    TableModel& table = form_.table;

    if (!format.ID.empty()) {
      std::string id(format.ID.size(), '\0');
      Read(id.data(), id.size());
      if (id != format.ID) Record("bad ID");
    }
    if (format.VersionMajor != 0) {
      std::uint8_t version[2];
      Read(version, 2);
      if (version[0] != format.VersionMajor || version[1] > format.VersionMinor) {
        Record("bad Version");
      }
    }
    std::uint16_t headerLength = 0;
    std::size_t expected = 0;
    if (format.HasHeaderLength) {
      headerLength = ReadU16();
      expected = 2;
    }
    std::vector<TFieldDesc> fileFields;
    std::size_t fieldCount = table.FieldDescs.size();
    if (format.HasFieldTable) {
      fieldCount = ReadU16();
      expected += 2;
      if (fieldCount == 0) return Record("bad Fields Count");
      std::vector<std::uint8_t> raw(4 * fieldCount);
      Read(raw.data(), raw.size());
      expected += raw.size();
      fileFields.resize(fieldCount);
      for (std::size_t i = 0; i < fieldCount; ++i) {
        fileFields[i] = {LoadU16(&raw[4 * i]), LoadU16(&raw[4 * i + 2])};
      }
    }
    std::size_t recordCount = static_cast<std::size_t>(form_.StringGrid1.RowCount() - 1);
    if (format.HasRecordCount) {
      recordCount = ReadU16();
      expected += 2;
      if (recordCount == 0) return Record("bad Records Count");
    }

    form_.StringGrid1.SetColCount(2);
    form_.StringGrid1.SetRowCount(2);
    if (!table.ResizeTable(fieldCount, recordCount)) return;

    for (const TFieldDesc& d : fileFields) {
      if (d.Type == ftAsciiz) continue;
      if (d.Type != ftUnsigned) return Record("bad Field Type");
      if (d.Length > 8) return Record("bad Field Length");
    }
    const RecordLayout layout =
        LayoutOf(format.HasFieldTable ? std::span<const TFieldDesc>(fileFields)
                                      : std::span<const TFieldDesc>(table.FieldDescs));
    // Records of no bytes cannot be counted: the file could never be read to its end.
    if (layout.recordSize == 0) return Record("bad Record Size");
    if (format.HasFieldTable) table.FieldDescs = std::move(fileFields);

    if (format.HasHeaderLength && static_cast<std::uint16_t>(expected) != headerLength) {
      return Record("bad Header Length");
    }
    const std::uint64_t size = FileSize();
    if (size > pos_ && (size - pos_) / layout.recordSize > kMaxTableRecords) {
      return Record(TooManyRecordsText());
    }

    loaded_ = true;
    ReadRecords(layout);
    if (format.HasRecordCount && decoded_ != recordCount) Record("bad Records Count");
  }

  // Reads whole records in large blocks; the table grows once per block of the file, not per
  // record, and FinishRows gives it its final size.
  void ReadRecords(const RecordLayout& layout) {
    const std::uint64_t recordSize = layout.recordSize;
    const std::uint64_t perChunk = std::max<std::uint64_t>(1, kChunkBytes / recordSize);
    texts_.resize(layout.fields.size());
    numbers_.resize(layout.fields.size() * kDecodeScratch);
    std::unique_ptr<std::uint8_t[]> buffer;
    std::uint64_t bufferRecords = 0;
    CellStore& store = form_.StringGrid1.Store();

    while (!AtFileEnd(handle_, name_, false)) {
      const std::uint64_t size = FileSize();
      const std::uint64_t whole = size > pos_ ? (size - pos_) / recordSize : 0;
      // What ReadBlock would say on reading the partial record, without a buffer for all of it.
      if (whole == 0) throw Exception("Bad file\r\n" + name_);
      if (whole > kMaxTableRecords - decoded_) {
        throw Exception("Errors in the binary file:\r\n- " + TooManyRecordsText());
      }
      const auto rows = static_cast<std::uint64_t>(form_.StringGrid1.RowCount() - 1);
      store.ReserveRows(static_cast<int>(std::max(rows, decoded_ + whole) + 1));

      // Allocated only now that the file is known to hold these records.
      const std::uint64_t want = std::min(perChunk, whole);
      if (want > bufferRecords) {
        buffer.reset();
        buffer = std::make_unique_for_overwrite<std::uint8_t[]>(want * recordSize);
        bufferRecords = want;
      }
      for (std::uint64_t left = whole; left > 0;) {
        const std::uint64_t count = std::min(bufferRecords, left);
        Read(buffer.get(), count * recordSize);
        for (std::uint64_t k = 0; k < count; ++k) {
          DecodeRecord(layout, buffer.get() + k * recordSize, store);
        }
        left -= count;
      }
    }
  }

  // Decodes one record into the next grid row, in one allocation for the row's texts.
  void DecodeRecord(const RecordLayout& layout, const std::uint8_t* record, CellStore& store) {
    const int gridRow = static_cast<int>(decoded_ + 1);
    std::size_t bytes = 0;
    int lastText = -1;
    for (std::size_t j = 0; j < layout.fields.size(); ++j) {
      const RecordLayout::Field& f = layout.fields[j];
      texts_[j] = DecodeField(record + f.offset, f.type, f.length, &numbers_[j * kDecodeScratch]);
      bytes += texts_[j].size();
      if (!texts_[j].empty()) lastText = static_cast<int>(j);
    }
    CellRow& row = store.Row(gridRow);
    // Leaves room for the row number that the final resize writes.
    if (row.Get(0).empty()) bytes += static_cast<std::size_t>(DecimalDigits(decoded_));
    row.Reserve(lastText + 2, bytes);
    for (std::size_t j = 0; j < layout.fields.size(); ++j) {
      row.Set(static_cast<int>(j) + 1, texts_[j]);
    }
    ++decoded_;
  }

  // The table grows to the records decoded, as if by one row per record, and the view learns
  // that the texts changed.
  void FinishRows() {
    if (decoded_ == 0) return;
    GridModel& grid = form_.StringGrid1;
    try {
      if (decoded_ > static_cast<std::uint64_t>(grid.RowCount() - 1)) {
        (void)form_.table.ResizeTable(form_.table.FieldDescs.size(), decoded_);
      } else {
        grid.NumberHeaders();
      }
      if (grid.EditorOpen())
        grid.SetCell(grid.Col(), grid.Row(), grid.CellText(grid.Col(), grid.Row()));
    } catch (const std::bad_alloc&) {
      ShowNotice(form_.platform, kOutOfMemoryText, MB_ICONERROR);
    }
  }

  void Close() {
    if (handle_ == kNoHandle) return;
    try {
      (void)ReadBlock(name_, nullptr, 0, &handle_, true, 0);
    } catch (const Exception&) {
      // Closing a file that was only read loses nothing.
    }
  }

  MainForm& form_;
  std::string& name_;  // the current file name
  int handle_ = kNoHandle;
  std::string errors_;
  bool loaded_ = false;
  std::uint64_t pos_ = 0;      // bytes read so far
  std::uint64_t decoded_ = 0;  // records stored in the grid
  std::vector<std::string_view> texts_;
  std::vector<char> numbers_;
};

}  // namespace

void MainForm::Open1Click() {
  if (ConfirmSave() == Answer::Cancel) return;
  RecordReader(*this).Run();
}

bool MainForm::OpenFile(const std::string& path) {
  if (ConfirmSave() == Answer::Cancel) return false;
  // Restored on every way out: later opens must ask for their file again.
  struct Restore {
    MainForm& form;
    std::uint8_t state;
    ~Restore() {
      form.StartupState = state;
      form.DirectOpenFileName.clear();
    }
  } restore{*this, StartupState};
  DirectOpenFileName = path;
  StartupState = 2;
  RecordReader(*this).Run();
  return true;
}

}  // namespace recedit
