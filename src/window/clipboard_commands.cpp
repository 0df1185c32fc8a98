/*
 * Moves text between the grid's selection and the clipboard, and clears cells. Copy and Cut share
 * CopyToClipboard, whose result tells Cut whether clearing may follow. A paste runs inside the
 * command runner: PasteText calls back into ReadText, and the exception thrown there, if one is,
 * decides whether the paste ends with an error box or a beep.
 */
#include "clipboard_commands.h"

#include <new>
#include <optional>

#include "cell_commands.h"
#include "clipboard_exchange.h"
#include "notice.h"

namespace recedit {

namespace {

constexpr const char* kClipboardRefused = "The clipboard did not take the text.";

// Ends a paste that finds no text on the clipboard; the paste has changed nothing then.
struct NoTextToPaste {};

// Plain text ends at its first zero byte.
std::optional<std::string> PlainClipboardText(Platform& platform) {
  std::optional<std::string> text = platform.ClipboardText();
  if (!text) return text;
  if (const std::size_t end = text->find('\0'); end != std::string::npos) text->resize(end);
  return text;
}

}  // namespace

bool ClipboardCommands::CopyToClipboard() {
  bool taken = false;
  try {
    taken = platform_.SetClipboardText(SelectionText(document_, grid_.Selection()));
  } catch (const std::bad_alloc&) {
    ShowNotice(platform_, kOutOfMemoryText, NoticeKind::Error);
    return false;
  }
  if (!taken) ShowNotice(platform_, kClipboardRefused, NoticeKind::Error);
  return taken;
}

void ClipboardCommands::Copy() {
  if (!grid_.EditorOpen()) (void)CopyToClipboard();
}

// Clears only once the clipboard holds the text, so that a failed copy loses nothing.
void ClipboardCommands::Cut() {
  if (!grid_.EditorOpen() && CopyToClipboard()) ClearCells(document_, grid_.Selection(), "cut");
}

void ClipboardCommands::Clear() {
  if (!grid_.EditorOpen()) ClearCells(document_, grid_.Selection(), "clear");
}

// An empty text disables Paste here, also one cut to nothing because it starts with a zero byte.
// Running out of memory keeps Paste enabled, since ReadText then reports it as a refusal.
bool ClipboardCommands::CanPaste() {
  try {
    const std::optional<std::string> text = PlainClipboardText(platform_);
    return text && !text->empty();
  } catch (const ClipboardUnreadable&) {
    return true;
  } catch (const std::bad_alloc&) {
    return true;
  }
}

std::string ClipboardCommands::ReadText() {
  std::optional<std::string> text;
  try {
    text = PlainClipboardText(platform_);
  } catch (const ClipboardUnreadable& failure) {
    throw CommandRefused(failure.what());
  } catch (const std::bad_alloc&) {
    throw CommandRefused(kOutOfMemoryText);
  }
  // Not a CommandRefused, which the runner would show in a box: this passes through RunLong to the
  // handler in Paste, which beeps.
  if (!text) throw NoTextToPaste();
  return std::move(*text);
}

void ClipboardCommands::PasteIfEnabled() {
  if (CanPaste()) {
    Paste();
  } else {
    platform_.Beep();
  }
}

void ClipboardCommands::Paste() {
  if (grid_.EditorOpen()) return;
  // Taken before the work starts, so that every pass of the paste begins at the same cell.
  const GridCell start{grid_.Col(), grid_.Row()};
  runner_.Run([&] {
    std::optional<GridRect> pasted;
    try {
      (void)runner_.RunLong("Pasting", "Paste", [&](const Progress& progress) {
        pasted = PasteText(
            document_, start, [this] { return ReadText(); }, runner_.Asker(), progress);
      });
    } catch (const NoTextToPaste&) {
      platform_.Beep();
      return;
    }
    // Still empty when the user cancelled, as RunLong's result is ignored; the selection then
    // stays as it was.
    if (!pasted) return;
    grid_.SetSelection(*pasted);
    status_.ShowCurrentCell();
  });
}

}  // namespace recedit
