/*
 * Has layouts proposed from a sample of the open file, lets the user pick one and hands it to one
 * of two appliers. Errors and an empty proposal end in a notice, while a cancelled search or
 * choice ends silently. The document stays untouched until a choice is made.
 */
#include "guess_commands.h"

#include "abandonable.h"
#include "exception.h"
#include "guess_proposal.h"
#include "layout_guess.h"
#include "notice.h"

namespace recedit {

void GuessCommands::GuessChosen() {
  const std::string path = document_.FileName();
  if (path.empty()) {
    ShowNotice(platform_, "Guess layout works on a file: open one first.", NoticeKind::Error);
    return;
  }
  std::vector<GuessChoice> choices;
  try {
    platform_.RunWithProgress("Guessing layout", path, [&](const Progress& progress) {
      choices = RunAbandonable<std::vector<GuessChoice>>(
          [path] { return ProposeLayouts(SampleOfFile(path)); }, progress);
    });
  } catch (const OperationCancelled&) {
    return;
  } catch (const Exception& e) {
    ShowNotice(platform_, e.what(), NoticeKind::Error);
    return;
  }
  if (choices.empty()) {
    ShowNotice(platform_, path + ": " + kNoRecordStructure, NoticeKind::Error);
    return;
  }
  const std::optional<std::size_t> chosen = platform_.ChooseGuessedLayout(path, choices);
  if (!chosen || *chosen >= choices.size()) return;
  // No file holds it until Save layout writes one.
  AppliedLayout layout{{}, {}, choices[*chosen].layout};
  // Fields of 4, 8 and 44 bytes sum to 56. A guess of the same sum and header size fits the
  // records as loaded; any other moves the record boundaries, so the file must be read again.
  std::uint64_t recordSize = 0;
  for (const FieldDesc& f : document_.Fields()) recordSize += f.length;
  std::uint64_t guessedSize = 0;
  for (const FieldDesc& f : layout.spec.fields) guessedSize += f.length;
  if (recordSize == guessedSize && document_.LeadingBytes().size() == layout.spec.headerBytes) {
    (void)layouts_.ApplyRead(std::move(layout));
  } else {
    (void)files_.ReadAgainWith(path, std::move(layout));
  }
}

}  // namespace recedit
