/*
 * Runs the commands that compare the document with a second file, and owns the comparison they
 * share. A comparison is built to the end before it replaces the old one, then follows edits
 * through FollowRows and RefreshComparison until it is stopped or an update fails. The flag
 * comparing_ keeps RefreshComparison from starting inside a running comparison or an insertion.
 * After each change of the comparison the grid is told, so that it can ask ShadeOf anew.
 */
#include "comparison_commands.h"

#include "exception.h"
#include "notice.h"

namespace recedit {
namespace {

// A message of the core, whose lines end in CR LF, on one status line.
std::string StatusLine(std::string text) {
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
  // Runs on every way out, exceptions included, so that comparing_ cannot stay raised and block
  // later refreshes.
  ~Raised() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

void ComparisonCommands::CompareWithChosenFile(const RecordMatching& matching) {
  const std::string start = comparison ? comparison->Path() : document_.FileName();
  if (const auto path = platform_.RunFileDialog(FileDialogKind::Open, start)) {
    (void)CompareWithFile(*path, matching);
  }
}

bool ComparisonCommands::CompareWithFile(const std::string& path, const RecordMatching& matching) {
  // What is typed takes part in the comparison.
  if (grid_.EditorOpen()) grid_.HideEditor();
  // The applied layout's header bytes go to the comparison with the path; without a layout the
  // count is 0.
  TableComparison fresh(path, matching, layouts_.applied ? layouts_.applied->spec.headerBytes : 0);
  // Outlives the RunLong call on purpose: RunLong calls the document's change listener as it ends,
  // when fresh has not yet replaced comparison. A refresh asked for at that point returns at once.
  const Raised busy(comparing_);
  bool done = false;
  try {
    done = runner_.RunLong("Comparing", path, [&](const Progress& progress) {
      fresh.Run(document_, settings_.format, progress);
    });
  } catch (const Exception& e) {
    ShowNotice(platform_, e.what(), NoticeKind::Error);
    return false;
  }
  if (!done) return false;
  comparison = std::move(fresh);
  grid_.DocumentChanged();
  status_.ShowMessage(comparison->Summary());
  return true;
}

void ComparisonCommands::FollowRows(std::span<const RowChange> changes, StepDirection direction) {
  if (comparison) comparison->Follow(changes, direction, document_.RowCount() - 1);
}

// Does nothing when the comparison is already up to date, so it can be called after any change at
// little cost.
void ComparisonCommands::RefreshComparison() {
  // Only whole steps are compared, never a change half made.
  if (!comparison || comparing_ || document_.Changing() || !comparison->Behind()) return;
  UpdateComparison([this] { comparison->Update(document_, settings_.format); });
}

void ComparisonCommands::UpdateComparison(const std::function<void()>& update) {
  const Raised busy(comparing_);
  try {
    update();
    status_.ShowMessage(comparison->Summary());
  } catch (const Exception& e) {
    // No box here: the change that brought it is still being handled.
    comparison.reset();
    // The message is made after the reset but from the exception, which does not depend on the
    // comparison.
    status_.ShowMessage(StatusLine("Comparing stopped: " + std::string(e.what())));
  }
  grid_.DocumentChanged();
}

void ComparisonCommands::MoveToDifference(SearchDirection direction) {
  const auto found =
      comparison ? comparison->NextChanged({grid_.Col(), grid_.Row()}, direction) : std::nullopt;
  if (!found) {
    platform_.Beep();
    if (comparison) status_.ShowMessage(comparison->Summary());
    return;
  }
  if (grid_.EditorOpen()) grid_.HideEditor();
  grid_.MakeCurrent(found->cell);
  // The empty text removes a "Search wrapped" left by an earlier move.
  status_.ShowMessage(found->wrapped ? "Search wrapped" : "");
}

void ComparisonCommands::TakeOtherValue() {
  if (grid_.EditorOpen()) grid_.HideEditor();
  bool taken = false;
  if (comparison) {
    // The runner shows a refusal in a box and returns normally; taken is then still false, so a
    // beep follows, as it does without a comparison.
    runner_.Run([&] { taken = TakeOtherValues(document_, *comparison, grid_.Selection()); });
  }
  if (!taken) platform_.Beep();
}

void ComparisonCommands::InsertOtherRecords() {
  if (grid_.EditorOpen()) grid_.HideEditor();
  bool inserted = false;
  if (comparison) {
    // Compared anew once they are in: they pair with the records they came from.
    {
      const Raised busy(comparing_);
      runner_.Run([&] { inserted = AppendOtherRecords(document_, *comparison); });
    }
    // Should this update fail, the comparison is dropped but the records stay, and inserted
    // remains true, so there is no beep.
    if (inserted) UpdateComparison([this] { comparison->Run(document_, settings_.format); });
  }
  if (!inserted) platform_.Beep();
}

void ComparisonCommands::StopComparing() {
  // Returns early so that a status message of some other command is not wiped when nothing was
  // being compared.
  if (!comparison) return;
  comparison.reset();
  grid_.DocumentChanged();
  status_.ShowMessage("");
}

CellShade ComparisonCommands::ShadeOf(int col, int row) const {
  // Column 0 and row 0 hold no data cells and are never shaded.
  if (!comparison || col < 1 || row < 1) return CellShade::None;
  if (comparison->OnlyHere(row)) return CellShade::OnlyHere;
  return comparison->OtherText(col, row) ? CellShade::Changed : CellShade::None;
}

}  // namespace recedit
