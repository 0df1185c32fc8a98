#pragma once

#include <memory>
#include <string>
#include <vector>

#include "undo_record.h"

namespace recedit {

// The table's counts and how far its header cells are numbered, as they were.
class ShapeRecord final : public UndoRecord {
 public:
  explicit ShapeRecord(const DocumentContent& content);
  void Apply(DocumentContent& content, bool forward) override;
  [[nodiscard]] std::size_t Bytes() const override { return sizeof(*this); }

 private:
  int colCount_;
  int rowCount_;
  int numberedCols_;
  int numberedRows_;
  int numberedHigh_;
};

// The descriptors as they were.
class FieldsRecord final : public UndoRecord {
 public:
  explicit FieldsRecord(std::vector<FieldDesc> fields) : fields_(std::move(fields)) {}
  void Apply(DocumentContent& content, bool forward) override;
  void ReportRows(bool forward, std::vector<RowChange>& changes) const override;
  [[nodiscard]] std::size_t Bytes() const override;

 private:
  std::vector<FieldDesc> fields_;
};

// The bytes before the first record and after the last, as they were.
class OuterBytesRecord final : public UndoRecord {
 public:
  OuterBytesRecord(std::string leading, std::string trailing)
      : leading_(std::move(leading)), trailing_(std::move(trailing)) {}
  void Apply(DocumentContent& content, bool forward) override;
  [[nodiscard]] std::size_t Bytes() const override;

 private:
  std::string leading_;
  std::string trailing_;
};

// What each data column showed of the file's records, as it was.
class ColumnMapRecord final : public UndoRecord {
 public:
  explicit ColumnMapRecord(std::vector<ColumnSource> map) : map_(std::move(map)) {}
  void Apply(DocumentContent& content, bool forward) override;
  void ReportRows(bool forward, std::vector<RowChange>& changes) const override;
  [[nodiscard]] std::size_t Bytes() const override;
  // Its values follow the file's records.
  [[nodiscard]] bool KeepsFileRecords() const override { return true; }

 private:
  std::vector<ColumnSource> map_;
};

}  // namespace recedit
