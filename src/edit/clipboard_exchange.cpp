#include "clipboard_exchange.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <string_view>

#include "cell_rules.h"
#include "exception.h"
#include "table_shape.h"

namespace recedit {

namespace {

constexpr const char* kPlaceQuestion =
    "The datas are not located in the table.\r\nTo expand the table?";
constexpr const char* kSizeQuestion =
    "The size of datas exceeds a new size.\r\nThe datas will be truncated. To continue?";

constexpr int kLinesPerReport = 4096;

// A selection's text larger than this is refused as memory that cannot be had: a whole table of
// 65535 x 65535 empty cells would otherwise need gigabytes of separators.
constexpr std::size_t kMaxSelectionText = std::size_t{512} << 20;

// Takes the part up to the first sep off the front of text, removing sep with it.
std::string_view TakeUntil(std::string_view& text, char sep) {
  const std::size_t pos = text.find(sep);
  std::string_view part = text.substr(0, pos);
  text.remove_prefix(pos == std::string_view::npos ? text.size() : pos + 1);
  return part;
}

// The most cells any line of a pasted text yields.
std::size_t WidestLine(std::string_view text) {
  std::size_t widest = 1;
  do {
    std::string_view line = TakeUntil(text, '\n');
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t cells = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
    if (cells > 1 && line.back() == '\t') --cells;  // a closing TAB adds no cell
    widest = std::max(widest, cells);
  } while (!text.empty());
  return widest;
}

class Paste {
 public:
  Paste(Document& document, GridCell start, const std::function<std::string()>& readText,
        const AskUser& ask, const Progress& progress)
      : doc_(document),
        change_(document, "paste"),
        readText_(readText),
        ask_(ask),
        progress_(progress),
        startCol_(start.col),
        startRow_(start.row) {}

  std::optional<GridRect> Run() {
    if (startCol_ < 1 || startRow_ < 1) return std::nullopt;  // no data cell to paste into
    for (int pass = 0; pass < 3; ++pass) {
      bool goOn = false;
      try {
        goOn = RunPass(pass);
      } catch (const CommandRefused&) {
        change_.Commit(Pasted());  // the cells written before the limit stay
        throw;
      }
      if (!goOn) {
        if (pass == 2) change_.Commit(Pasted());
        return std::nullopt;
      }
    }
    ReportProgress(progress_, 1, 1);
    const GridRect pasted = Pasted();
    change_.Commit(pasted);
    return pasted;
  }

 private:
  enum class Outcome { GoOn, EndPass, EndPaste };

  [[nodiscard]] GridRect Pasted() const {
    const int col = std::clamp(c_ - 1, startCol_, doc_.ColCount() - 1);
    const int row = std::clamp(r_ - 1, startRow_, doc_.RowCount() - 1);
    return {startCol_, startRow_, col, row};
  }

  [[nodiscard]] bool Inside() const { return r_ < doc_.RowCount() && c_ < doc_.ColCount(); }

  // A cell outside the table is examined as a new 32-byte string column's would be, even where
  // the table will grow into a column of another type.
  [[nodiscard]] FieldDesc ExaminedDesc() const {
    return Inside() ? doc_.Fields()[static_cast<std::size_t>(c_ - 1)] : FieldDesc{};
  }

  // Runs one pass; false when the paste ends.
  bool RunPass(int pass) {
    const std::string text = readText_();
    if (pass > 0 && expand_ &&
        static_cast<std::size_t>(startCol_ - 1) + WidestLine(text) > kMaxFieldCount) {
      throw CommandRefused("A table can have at most 65535 fields.");
    }
    std::string_view rest = text;
    r_ = startRow_;
    const std::uint64_t total = 3 * static_cast<std::uint64_t>(text.size());
    const std::uint64_t before = static_cast<std::uint64_t>(pass) * text.size();
    do {
      if ((r_ - startRow_) % kLinesPerReport == 0) {
        ReportProgress(progress_, before + (text.size() - rest.size()), total);
      }
      std::string_view line = TakeUntil(rest, '\n');
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      c_ = startCol_;
      do {
        const std::string_view cell = TakeUntil(line, '\t');
        const Outcome outcome = pass == 0 ? Place() : pass == 1 ? Examine(cell) : Write(cell);
        if (outcome == Outcome::EndPaste) return false;
        if (outcome == Outcome::EndPass) return true;
        // Without growing, the first cell beyond the table ends its line, the first line beyond
        // ends the text.
        if (pass > 0 && !expand_ && c_ == doc_.ColCount()) line = {};
        ++c_;
      } while (!line.empty());
      if (pass > 0 && !expand_ && r_ == doc_.RowCount()) rest = {};
      ++r_;
    } while (!rest.empty());
    return true;
  }

  Outcome Place() {
    if (Inside()) return Outcome::GoOn;
    switch (ask_(kPlaceQuestion, QuestionButtons::YesNoCancel)) {
      case Answer::Yes:
        expand_ = true;
        return Outcome::EndPass;
      case Answer::No:
        return Outcome::GoOn;
      case Answer::Cancel:
        break;
    }
    return Outcome::EndPaste;
  }

  Outcome Examine(std::string_view cell) {
    const FieldDesc desc = ExaminedDesc();
    if (!ConvertCellText(work_, desc, cell, FieldType::Asciiz) && !conversionAccepted_) {
      const std::string question = "Can't convert " + TypeName(FieldType::Asciiz) + " to " +
                                   TypeName(desc.type) + ".\r\nThe data will be lost. To continue?";
      if (ask_(question, QuestionButtons::YesNo) != Answer::Yes) return Outcome::EndPaste;
      conversionAccepted_ = true;
    }
    if (FitCellText(work_, desc, false)) {
      // Yes accepts every later loss of this paste: nothing more is examined.
      if (ask_(kSizeQuestion, QuestionButtons::YesNo) != Answer::Yes) return Outcome::EndPaste;
      return Outcome::EndPass;
    }
    return Outcome::GoOn;
  }

  Outcome Write(std::string_view cell) {
    if (!Inside()) {
      if (!expand_) return Outcome::GoOn;
      if (r_ >= doc_.RowCount()) {
        ResizeTable(change_, doc_.Fields().size(), static_cast<std::size_t>(r_));
      }
      if (c_ >= doc_.ColCount()) {
        ResizeTable(change_, static_cast<std::size_t>(c_),
                    static_cast<std::size_t>(doc_.RowCount() - 1));
      }
    }
    const FieldDesc desc = doc_.Fields()[static_cast<std::size_t>(c_ - 1)];
    (void)ConvertCellText(work_, desc, cell, FieldType::Asciiz);
    (void)FitCellText(work_, desc, true);
    change_.SetCell(c_, r_, FinishedCellText(desc, work_));
    return Outcome::GoOn;
  }

  Document& doc_;
  Change change_;
  const std::function<std::string()>& readText_;
  const AskUser& ask_;
  const Progress& progress_;
  const int startCol_;
  const int startRow_;
  int c_ = 0;
  int r_ = 0;
  bool expand_ = false;
  bool conversionAccepted_ = false;
  std::string work_;
};

}  // namespace

std::string SelectionText(const Document& document, GridRect s) {
  const auto rows = static_cast<std::size_t>(s.bottom - s.top) + 1;
  const auto cols = static_cast<std::size_t>(s.right - s.left) + 1;
  const std::size_t separators = rows * (cols - 1) + (rows - 1) * 2;
  if (separators > kMaxSelectionText) throw std::bad_alloc();
  std::string text;
  text.reserve(separators);
  for (int r = s.top; r <= s.bottom; ++r) {
    const CellRow& row = document.RowAt(r);
    for (int c = s.left; c <= s.right; ++c) {
      const std::string_view cell = row.Get(c);
      if (text.size() + cell.size() > kMaxSelectionText) throw std::bad_alloc();
      text.append(cell);
      if (c < s.right) text.push_back('\t');
    }
    if (r < s.bottom) text.append("\r\n");
  }
  return text;
}

std::optional<GridRect> PasteText(Document& document, GridCell start,
                                  const std::function<std::string()>& readText, const AskUser& ask,
                                  const Progress& progress) {
  return Paste(document, start, readText, ask, progress).Run();
}

}  // namespace recedit
