#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace recedit {

// The two table texts: TAB-separated as the clipboard holds it, and comma-separated (RFC 4180).
// Both have one line per record ending with LF; bytes pass as they are.
enum class TableSyntax { Tsv, Csv };

// Appends cell as a TSV cell; false, with nothing appended, when it holds a TAB, CR or LF (which
// TSV cannot carry).
[[nodiscard]] bool AppendTsvCell(std::string& out, std::string_view cell);
// Appends cell as a CSV field, quoted with its quotes doubled when it holds a comma, quote, CR
// or LF.
void AppendCsvCell(std::string& out, std::string_view cell);
// The separator between two cells, and the end of a record.
[[nodiscard]] inline char CellSeparator(TableSyntax syntax) {
  return syntax == TableSyntax::Tsv ? '\t' : ',';
}
inline constexpr char kRecordEnd = '\n';
// Appends the separator between two cells, or the end of a record.
inline void AppendCellSeparator(std::string& out, TableSyntax syntax) {
  out.push_back(CellSeparator(syntax));
}
inline void AppendRecordEnd(std::string& out) { out.push_back(kRecordEnd); }

// A malformed piece of a table text: field counts from 1.
struct TableTextProblem {
  std::size_t field;
  std::string message;
};

// One record of a table text: line is the (1-based) line it starts on; the cells are views that
// last until the next call of Next.
struct TableRow {
  std::uint64_t line = 0;
  std::vector<std::string_view> cells;
  std::vector<TableTextProblem> problems;
};

// Reads a table text from a file descriptor a record at a time, holding one block of the text
// (and one record, however long, up to maxRecordBytes). LF and CR LF end lines; the last line
// may lack its end. Throws Exception with the text for the user when reading fails or a record
// is longer than maxRecordBytes.
class TableTextReader {
 public:
  TableTextReader(int fd, std::string name, TableSyntax syntax, std::size_t maxRecordBytes);

  // Passes over a UTF-8 byte-order mark at the start of the text, as spreadsheets write one
  // first. Call before the first Next.
  void SkipByteOrderMark();
  // The next record into row; false at the end of the text.
  [[nodiscard]] bool Next(TableRow& row);

 private:
  // Reads more of the text, keeping the bytes from start_ on; false at its end.
  bool Fill();
  // The end of the record from start_ (past its LF), or 0 when the buffer ends first.
  std::size_t ParseTsv(TableRow& row);
  std::size_t ParseCsv(TableRow& row);

  struct CellSpan {
    std::size_t begin;
    std::size_t end;
    bool doubledQuotes;  // a quoted cell whose doubled quotes still need halving
  };

  int fd_;
  std::string name_;
  TableSyntax syntax_;
  std::size_t maxRecord_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t start_ = 0;  // the first byte not yet returned
  std::size_t end_ = 0;    // the end of the bytes read
  bool eof_ = false;
  std::uint64_t line_ = 1;
  std::vector<CellSpan> spans_;
};

}  // namespace recedit
