#include <new>
#include <optional>
#include <string>

#include "cell_commands.h"
#include "clipboard_exchange.h"
#include "main_form.h"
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

// Puts the selection's text on the clipboard; false, after an error box, when it is not there.
static bool CopyToClipboard(MainForm& form) {
  std::string text;
  bool taken = false;
  try {
    text = SelectionText(form.document, form.grid.Selection());
    taken = form.platform.SetClipboardText(text);
  } catch (const std::bad_alloc&) {
    ShowNotice(form.platform, kOutOfMemoryText, NoticeKind::Error);
    return false;
  }
  if (!taken) ShowNotice(form.platform, kClipboardRefused, NoticeKind::Error);
  return taken;
}

void MainForm::CopySelection() { (void)CopyToClipboard(*this); }

// Clears only once the clipboard holds the text, so that a failed copy loses nothing.
void MainForm::CutSelection() {
  if (CopyToClipboard(*this)) ClearCells(document, grid.Selection(), "cut");
}

bool MainForm::CanPaste() {
  // A clipboard that cannot be read keeps Paste: the paste itself tells what is wrong.
  try {
    const std::optional<std::string> text = PlainClipboardText(platform);
    return text && !text->empty();
  } catch (const ClipboardUnreadable&) {
    return true;
  } catch (const std::bad_alloc&) {
    return true;
  }
}

std::string MainForm::ReadClipboardText() {
  std::optional<std::string> text;
  try {
    text = PlainClipboardText(platform);
  } catch (const ClipboardUnreadable& failure) {
    throw CommandRefused(failure.what());
  } catch (const std::bad_alloc&) {
    throw CommandRefused(kOutOfMemoryText);
  }
  if (!text) throw NoTextToPaste();
  return std::move(*text);
}

void MainForm::PasteClipboardText() {
  const GridCell start{grid.Col(), grid.Row()};
  RunCommand([&] {
    std::optional<GridRect> pasted;
    try {
      (void)RunLong("Pasting", "Paste", [&](const Progress& progress) {
        pasted = PasteText(
            document, start, [this] { return ReadClipboardText(); }, Asker(), progress);
      });
    } catch (const NoTextToPaste&) {
      platform.Beep();
      return;
    }
    if (!pasted) return;
    grid.SetSelection(*pasted);
    ShowCurrentCellInfo();
  });
}

}  // namespace recedit
