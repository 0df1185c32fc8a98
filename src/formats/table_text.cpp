/*
 * Writes cells as TAB- or comma-separated text and reads such text back from a file descriptor,
 * one record at a time. Next parses the buffer from start_; when a parser returns 0 because the
 * record may go on, Fill adds bytes and the parser starts over at start_. The cells handed out
 * point into buffer_, which a later Fill may move or replace. Malformed CSV does not stop the
 * reading but is listed in the row's problems, while read errors throw.
 */
#include "table_text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "block_file.h"
#include "exception.h"

namespace recedit {
namespace {

constexpr std::size_t kBlockBytes = 4u << 20;

constexpr const char* kStrayQuote =
    "a quote in an unquoted field (quote the whole field and double its quotes)";
constexpr const char* kAfterQuote = "text after the closing quote of a field";
constexpr const char* kUnclosedQuote = "a quoted field is not closed before the end of the table";

}  // namespace

bool AppendTsvCell(std::string& out, std::string_view cell) {
  for (const char c : cell) {
    // One compare passes nearly every byte: the three refused ones are below 14.
    if (static_cast<unsigned char>(c) <= '\r' && (c == '\t' || c == '\n' || c == '\r')) {
      return false;
    }
  }
  out.append(cell);
  return true;
}

void AppendCsvCell(std::string& out, std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(cell);
    return;
  }
  // A cell holding a"b is written as "a""b".
  out.push_back('"');
  for (const char c : cell) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

TableTextReader::TableTextReader(int fd, std::string name, TableSyntax syntax,
                                 std::size_t maxRecordBytes)
    : fd_(fd), name_(std::move(name)), syntax_(syntax), maxRecord_(maxRecordBytes) {}

void TableTextReader::SkipByteOrderMark() {
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  // One read may bring fewer than three bytes, so reading goes on until the mark could be complete
  // or the text ends.
  while (end_ - start_ < kMark.size() && !eof_ && Fill()) {
  }
  if (buffer_ && std::string_view(buffer_.get() + start_, end_ - start_).starts_with(kMark)) {
    start_ += kMark.size();
  }
}

bool TableTextReader::Next(TableRow& row) {
  for (;;) {
    // A last record without its LF is still returned; only an empty remainder ends the reading.
    if (start_ == end_ && (eof_ || !Fill())) return false;
    const std::size_t next = syntax_ == TableSyntax::Tsv ? ParseTsv(row) : ParseCsv(row);
    if (next != 0) {
      start_ = next;
      return true;
    }
    // Only an unfinished record gets here. The limit stops the buffer from growing on and on when,
    // say, an opening quote is never closed.
    if (end_ - start_ > maxRecord_) {
      throw Exception(name_ + ":" + std::to_string(line_) + ": a record longer than " +
                      std::to_string(maxRecord_) + " bytes, more than the layout can hold");
    }
    (void)Fill();
  }
}

bool TableTextReader::Fill() {
  const std::size_t kept = end_ - start_;
  // Each read gets at least a quarter block of room, so a result of 0 can only mean the end of the
  // text. In a 4 MiB buffer up to 3 MiB of kept bytes move to the front; 3.5 MiB lead to a new
  // buffer of 7 MiB.
  if (!buffer_ || kept + kBlockBytes / 4 > capacity_) {
    // Grows only for a record longer than a block.
    const std::size_t capacity = std::max(kBlockBytes, 2 * kept);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (kept > 0) std::memcpy(grown.get(), buffer_.get() + start_, kept);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  } else if (start_ > 0 && kept > 0) {
    std::memmove(buffer_.get(), buffer_.get() + start_, kept);
  }
  start_ = 0;
  end_ = kept;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Exception(SystemErrorText(errno, &name_));
    if (n == 0) {
      eof_ = true;
      return false;
    }
    end_ += static_cast<std::size_t>(n);
    return true;
  }
}

std::size_t TableTextReader::ParseTsv(TableRow& row) {
  char* const buf = buffer_.get();
  const auto* newline = static_cast<const char*>(std::memchr(buf + start_, '\n', end_ - start_));
  if (!newline && !eof_) return 0;
  const std::size_t lineEnd = newline ? static_cast<std::size_t>(newline - buf) : end_;
  std::size_t cellsEnd = lineEnd;
  if (cellsEnd > start_ && buf[cellsEnd - 1] == '\r') --cellsEnd;

  row.line = line_;
  row.cells.clear();
  row.problems.clear();
  const char* p = buf + start_;
  const char* const last = buf + cellsEnd;
  // There is one cell more than there are TABs: an empty line gives one empty cell, and a TAB at
  // the line's end an empty last cell.
  for (;;) {
    const auto* tab =
        static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(last - p)));
    const char* cellEnd = tab ? tab : last;
    row.cells.emplace_back(p, static_cast<std::size_t>(cellEnd - p));
    if (!tab) break;
    p = tab + 1;
  }
  if (newline) ++line_;
  return newline ? lineEnd + 1 : end_;
}

std::size_t TableTextReader::ParseCsv(TableRow& row) {
  char* const buf = buffer_.get();
  std::vector<CellSpan>& spans = spans_;
  spans.clear();
  row.problems.clear();
  // Added to line_ only once the record is complete, so a new attempt after Fill counts no line
  // twice.
  std::uint64_t newlines = 0;
  std::size_t i = start_;
  // At eof_ the buffer's end ends the text; otherwise more may follow and the record waits.
  const auto more = [&](std::size_t at) { return at >= end_ && !eof_; };

  for (;;) {
    const std::size_t field = spans.size() + 1;
    CellSpan span{i, i, false};
    if (i < end_ && buf[i] == '"') {
      span.begin = ++i;
      for (;;) {
        if (more(i)) return 0;
        // An unclosed field takes the rest of the text as its value.
        if (i >= end_) {
          row.problems.push_back({field, kUnclosedQuote});
          span.end = i;
          break;
        }
        if (buf[i] == '"') {
          // A quote that is the last byte read may be the first of a doubled pair, so the byte
          // after it must be there before the field is closed.
          if (more(i + 1)) return 0;
          if (i + 1 < end_ && buf[i + 1] == '"') {
            span.doubledQuotes = true;
            i += 2;
            continue;
          }
          span.end = i++;
          break;
        }
        if (buf[i] == '\n') ++newlines;
        ++i;
      }
      // Anything up to the separator or the line end after a closing quote is malformed.
      bool stray = false;
      for (;; ++i) {
        // A CR that is the last byte read may belong to a CR LF; deciding now could report it as
        // stray text.
        if (more(i + 1) && i < end_ && buf[i] == '\r') return 0;
        if (more(i)) return 0;
        if (i >= end_ || buf[i] == ',' || buf[i] == '\n') break;
        if (buf[i] == '\r' && i + 1 < end_ && buf[i + 1] == '\n') break;
        stray = true;
      }
      if (stray) row.problems.push_back({field, kAfterQuote});
    } else {
      bool quote = false;
      for (;; ++i) {
        if (more(i)) return 0;
        if (i >= end_ || buf[i] == ',' || buf[i] == '\n') break;
        quote = quote || buf[i] == '"';
      }
      span.end = i;
      // The CR is dropped only in front of an LF; elsewhere it stays part of the cell.
      if (i < end_ && buf[i] == '\n' && span.end > span.begin && buf[span.end - 1] == '\r') {
        --span.end;
      }
      if (quote) row.problems.push_back({field, kStrayQuote});
    }
    spans.push_back(span);
    if (i < end_ && buf[i] == ',') {
      ++i;
      continue;
    }
    if (i < end_ && buf[i] == '\r') ++i;  // the CR of a CR LF after a closing quote
    if (i < end_) {
      ++i;  // the LF
      ++newlines;
    }
    break;
  }

  row.line = line_;
  line_ += newlines;
  row.cells.clear();
  // The buffer is changed only now that the record is complete: halving quotes before a return of
  // 0 would spoil the text for the next attempt.
  for (const CellSpan& s : spans) {
    std::size_t end = s.end;
    if (s.doubledQuotes) {
      // Halving in place: the text only gets shorter.
      std::size_t out = s.begin;
      // After a quote is copied its twin is skipped, so a""b becomes a"b.
      for (std::size_t k = s.begin; k < s.end; ++k) {
        buf[out++] = buf[k];
        if (buf[k] == '"') ++k;
      }
      end = out;
    }
    row.cells.emplace_back(buf + s.begin, end - s.begin);
  }
  return i;
}

}  // namespace recedit
