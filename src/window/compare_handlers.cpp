/*
 * Compares the open document with another file and keeps the result in Comparison, which the other
 * handlers read to shade cells, step through differences and bring values or records over.
 * CompareWithFile creates it; FollowRows and RefreshComparison keep it in step with later edits;
 * StopComparing or a failed update drops it. The flag comparing_ is raised while a comparison runs
 * or records are inserted, and RefreshComparison does nothing meanwhile. Without a Comparison, the
 * handlers that need one beep or do nothing.
 */
#include "exception.h"
#include "main_form.h"
#include "notice.h"

namespace recedit {
namespace {

// A message of the core, whose lines end in CR LF, on one status line.
std::string StatusLine(std::string text) {
  // Each character is replaced by itself, so a CR LF pair leaves two spaces.
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// Raises a flag while it lives.
class Raised {
 public:
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;
  // Writes false and does not restore an earlier value, so two of these must not live on one flag
  // at once: the inner one would lower it too early.
  ~Raised() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

void MainForm::CompareWithChosenFile(const RecordMatching& matching) {
  const std::string start = Comparison ? Comparison->Path() : OpenDialogFileName;
  if (const auto path = platform.RunFileDialog(FileDialogKind::Open, start)) {
    (void)CompareWithFile(*path, matching);
  }
}

bool MainForm::CompareWithFile(const std::string& path, const RecordMatching& matching) {
  // What is typed takes part in the comparison.
  if (StringGrid1.EditorOpen()) StringGrid1.HideEditor();
  // Built apart from Comparison, so that a failed or cancelled run leaves the previous comparison
  // in place.
  TableComparison comparison(path, matching);
  const Raised busy(comparing_);
  bool done = false;
  try {
    done = RunLong("Comparing", path, [&](const Progress& progress) {
      comparison.Run(document, RecordFormat, progress);
    });
  } catch (const Exception& e) {
    ShowNotice(platform, e.what(), MB_ICONERROR);
    return false;
  }
  if (!done) return false;
  Comparison = std::move(comparison);
  StringGrid1.DocumentChanged();
  platform.SetStatusText(0, Comparison->Summary());
  return true;
}

void MainForm::FollowRows(std::span<const RowChange> changes, StepDirection direction) {
  if (Comparison) Comparison->Follow(changes, direction, document.RowCount() - 1);
}

void MainForm::RefreshComparison() {
  // Only whole steps are compared, never a change half made.
  if (!Comparison || comparing_ || document.Changing() || !Comparison->Behind()) return;
  UpdateComparison([this] { Comparison->Update(document, RecordFormat); });
}

// Runs with Comparison set, and may leave it empty: callers must not use it afterwards without
// testing it again. The grid is told in both cases, because the shading changes or disappears.
void MainForm::UpdateComparison(const std::function<void()>& update) {
  const Raised busy(comparing_);
  try {
    update();
    platform.SetStatusText(0, Comparison->Summary());
  } catch (const Exception& e) {
    // No box here: the change that brought it is still being handled.
    Comparison.reset();
    platform.SetStatusText(0, StatusLine("Comparing stopped: " + std::string(e.what())));
  }
  StringGrid1.DocumentChanged();
}

void MainForm::MoveToDifference(SearchDirection direction) {
  const auto found =
      Comparison ? Comparison->NextChanged({StringGrid1.Col(), StringGrid1.Row()}, direction)
                 : std::nullopt;
  // The editor is closed only further down, so a search that finds nothing leaves it open.
  if (!found) {
    platform.Beep();
    if (Comparison) platform.SetStatusText(0, Comparison->Summary());
    return;
  }
  if (StringGrid1.EditorOpen()) StringGrid1.HideEditor();
  StringGrid1.MakeCurrent(found->cell);
  platform.SetStatusText(0, found->wrapped ? "Search wrapped" : "");
}

void MainForm::TakeOtherValue() {
  if (StringGrid1.EditorOpen()) StringGrid1.HideEditor();
  bool taken = false;
  if (Comparison) {
    RunCommand([&] { taken = TakeOtherValues(document, *Comparison, StringGrid1.Selection()); });
  }
  if (!taken) platform.Beep();
}

void MainForm::InsertOtherRecords() {
  if (StringGrid1.EditorOpen()) StringGrid1.HideEditor();
  bool inserted = false;
  if (Comparison) {
    // Compared anew once they are in: they pair with the records they came from.
    {
      // Inserting changes the document while the comparison is being read, so refreshing has to
      // wait. The block ends before UpdateComparison raises the same flag.
      const Raised busy(comparing_);
      RunCommand([&] { inserted = AppendOtherRecords(document, *Comparison); });
    }
    if (inserted) UpdateComparison([this] { Comparison->Run(document, RecordFormat); });
  }
  if (!inserted) platform.Beep();
}

void MainForm::StopComparing() {
  if (!Comparison) return;
  Comparison.reset();
  StringGrid1.DocumentChanged();
  platform.SetStatusText(0, "");
}

CellShade MainForm::ShadeOf(int col, int row) const {
  if (!Comparison || col < 1 || row < 1) return CellShade::None;
  // Tested before the single cells: a row without a partner is shaded as a whole.
  if (Comparison->OnlyHere(row)) return CellShade::OnlyHere;
  return Comparison->OtherText(col, row) ? CellShade::Changed : CellShade::None;
}

}  // namespace recedit
