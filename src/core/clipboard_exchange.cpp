#include "clipboard_exchange.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>

#include "cell_rules.h"
#include "main_form.h"
#include "notice.h"

namespace recedit {

namespace {

constexpr const char* kNoClipboardText = "The clipboard holds no text.";
constexpr const char* kClipboardRefused = "The clipboard did not take the text.";
constexpr const char* kTooManyFields = "A table can have at most 65535 fields.";
constexpr const char* kPlaceQuestion =
    "The datas are not located in the table.\r\nTo expand the table?";
constexpr const char* kSizeQuestion =
    "The size of datas exceeds a new size.\r\nThe datas will be truncated. To continue?";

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

// Puts text on the clipboard; false, after an error box, when it is not there.
bool PutOnClipboard(Platform& platform, const std::string& text) {
  bool taken = false;
  try {
    taken = platform.SetClipboardText(text);
  } catch (const std::bad_alloc&) {
    ShowNotice(platform, kOutOfMemoryText, MB_ICONERROR);
    return false;
  }
  if (!taken) ShowNotice(platform, kClipboardRefused, MB_ICONERROR);
  return taken;
}

bool CopyToClipboard(MainForm& form) {
  std::string text;
  try {
    text = form.SelectionText();
  } catch (const std::bad_alloc&) {
    ShowNotice(form.platform, kOutOfMemoryText, MB_ICONERROR);
    return false;
  }
  return PutOnClipboard(form.platform, text);
}

// One paste: three passes over the clipboard's text (look at the places, look at the values,
// write), each reading the clipboard anew, asking before anything is lost.
class Paste {
 public:
  explicit Paste(MainForm& form)
      : form_(form),
        grid_(form.StringGrid1),
        table_(form.table),
        startCol_(form.StringGrid1.Col()),
        startRow_(form.StringGrid1.Row()) {}

  void Run() {
    if (startCol_ < 1 || startRow_ < 1) return;  // no data cell to paste into
    for (int pass = 0; pass < 3; ++pass) {
      if (!RunPass(pass)) {
        if (pass == 2) grid_.NumberHeaders();  // repaints the cells written before the end
        return;
      }
    }
    const int col = std::clamp(c_ - 1, startCol_, grid_.ColCount() - 1);
    const int row = std::clamp(r_ - 1, startRow_, grid_.RowCount() - 1);
    grid_.SetSelection({startCol_, startRow_, col, row});
    table_.ShowCellInfo(grid_.Col() - 1, grid_.Row() - 1);
  }

 private:
  enum class Outcome { GoOn, EndPass, EndPaste };

  [[nodiscard]] bool Inside() const { return r_ < grid_.RowCount() && c_ < grid_.ColCount(); }

  // A cell outside the table is examined as a new 32-byte string column's would be, even where
  // the table will grow into a column of another type.
  [[nodiscard]] TFieldDesc ExaminedDesc() const {
    return Inside() ? table_.FieldDescs[c_ - 1] : TFieldDesc{};
  }

  // False, after an error box, when growing the table for text would need too many fields.
  [[nodiscard]] bool FieldsSuffice(std::string_view text) const {
    const std::size_t fields = static_cast<std::size_t>(startCol_ - 1) + WidestLine(text);
    if (fields <= kMaxFieldCount) return true;
    ShowNotice(form_.platform, kTooManyFields, MB_ICONERROR);
    return false;
  }

  // Runs one pass; false when the paste ends.
  bool RunPass(int pass) {
    const std::string text = form_.ReadClipboardText();
    if (pass > 0 && expand_ && !FieldsSuffice(text)) return false;
    std::string_view rest = text;
    r_ = startRow_;
    do {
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
        if (pass > 0 && !expand_ && c_ == grid_.ColCount()) line = {};
        ++c_;
      } while (!line.empty());
      if (pass > 0 && !expand_ && r_ == grid_.RowCount()) rest = {};
      ++r_;
    } while (!rest.empty());
    return true;
  }

  Outcome Place() {
    if (Inside()) return Outcome::GoOn;
    switch (form_.platform.Ask(kPlaceQuestion, QuestionButtons::YesNoCancel)) {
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
    const TFieldDesc desc = ExaminedDesc();
    if (!ConvertCellText(work_, desc.Type, cell, ftAsciiz) && !conversionAccepted_) {
      const std::string question = "Can't convert " + TypeName(ftAsciiz) + " to " +
                                   TypeName(desc.Type) + ".\r\nThe data will be lost. To continue?";
      if (form_.platform.Ask(question, QuestionButtons::YesNo) != Answer::Yes) {
        return Outcome::EndPaste;
      }
      conversionAccepted_ = true;
    }
    if (FitCellText(work_, desc.Type, desc.Length, false, nullptr)) {
      // Yes accepts every later loss of this paste: nothing more is examined.
      if (form_.platform.Ask(kSizeQuestion, QuestionButtons::YesNo) != Answer::Yes) {
        return Outcome::EndPaste;
      }
      return Outcome::EndPass;
    }
    return Outcome::GoOn;
  }

  Outcome Write(std::string_view cell) {
    if (!Inside()) {
      if (!expand_) return Outcome::GoOn;
      if (r_ >= grid_.RowCount() &&
          !table_.ResizeTable(table_.FieldDescs.size(), static_cast<std::size_t>(r_))) {
        return Outcome::EndPaste;
      }
      if (c_ >= grid_.ColCount() &&
          !table_.ResizeTable(static_cast<std::size_t>(c_),
                              static_cast<std::size_t>(grid_.RowCount() - 1))) {
        return Outcome::EndPaste;
      }
    }
    const TFieldDesc desc = table_.FieldDescs[c_ - 1];
    (void)ConvertCellText(work_, desc.Type, cell, ftAsciiz);
    (void)FitCellText(work_, desc.Type, desc.Length, true, nullptr);
    // Straight into the store: the view repaints once, when the paste sets the selection.
    CellStore& store = grid_.Store();
    if (store.Get(c_, r_) != work_) table_.Modified = true;
    store.Set(c_, r_, work_);
    return Outcome::GoOn;
  }

  MainForm& form_;
  GridModel& grid_;
  TableModel& table_;
  const int startCol_;
  const int startRow_;
  int c_ = 0;
  int r_ = 0;
  bool expand_ = false;
  bool conversionAccepted_ = false;
  std::string work_;
};

}  // namespace

void CopySelection(MainForm& form) { (void)CopyToClipboard(form); }

void CutSelection(MainForm& form) {
  if (CopyToClipboard(form)) form.ClearSelection();
}

// Throws std::bad_alloc for a text beyond what the clipboard is given.
std::string MainForm::SelectionText() const {
  const GridRect s = StringGrid1.Selection();
  const auto rows = static_cast<std::size_t>(s.Bottom - s.Top) + 1;
  const auto cols = static_cast<std::size_t>(s.Right - s.Left) + 1;
  const std::size_t separators = rows * (cols - 1) + (rows - 1) * 2;
  if (separators > kMaxSelectionText) throw std::bad_alloc();
  std::string text;
  text.reserve(separators);
  for (int r = s.Top; r <= s.Bottom; ++r) {
    for (int c = s.Left; c <= s.Right; ++c) {
      const std::string_view cell = StringGrid1.Cell(c, r);
      if (text.size() + cell.size() > kMaxSelectionText) throw std::bad_alloc();
      text.append(cell);
      if (c < s.Right) text.push_back('\t');
    }
    if (r < s.Bottom) text.append("\r\n");
  }
  return text;
}

void MainForm::WriteClipboardText(const std::string& text) { (void)PutOnClipboard(platform, text); }

std::string MainForm::ReadClipboardText() {
  std::optional<std::string> text;
  try {
    text = platform.ClipboardText();
  } catch (const std::bad_alloc&) {
    ShowNotice(platform, kOutOfMemoryText, MB_ICONERROR);
    return {};
  }
  if (!text) {
    ShowNotice(platform, kNoClipboardText, MB_ICONERROR);
    return {};
  }
  // Plain text ends at its first zero byte.
  if (const std::size_t end = text->find('\0'); end != std::string::npos) text->resize(end);
  return std::move(*text);
}

void MainForm::PasteClipboardText() { Paste(*this).Run(); }

}  // namespace recedit
