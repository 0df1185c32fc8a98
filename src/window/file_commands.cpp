#include "file_commands.h"

#include <filesystem>

#include "exception.h"
#include "notice.h"
#include "open_file.h"
#include "record_file.h"

namespace recedit {

namespace {

constexpr const char* kTitle = "Binary record editor";

// The first command-line argument as a full path, with ".bin" when its name has no extension.
std::string CommandLineFileName(const std::string& arg) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(arg, ec);
  if (ec) path = arg;
  std::string name = path.lexically_normal().string();
  const std::size_t slash = name.rfind('/');
  if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) {
    name += ".bin";
  }
  return name;
}

std::string TitleWith(const std::string& path) {
  return std::string(kTitle) + " - " + std::filesystem::path(path).filename().string();
}

// The boxes of a read, shown over the records read as they stand in the table.
void ShowReadProblems(Platform& platform, const RecordFileContent& content) {
  if (content.failure) ShowNotice(platform, *content.failure, NoticeKind::Error);
  if (!content.problems.empty()) {
    std::string text = "Errors in the binary file:";
    for (const std::string& problem : content.problems) text += "\r\n- " + problem;
    ShowNotice(platform, text, NoticeKind::Error);
  }
  if (content.leftover) ShowNotice(platform, *content.leftover, NoticeKind::Warning);
}

}  // namespace

Answer FileCommands::ConfirmSave() {
  if (!document_.Modified()) return Answer::No;
  const Answer answer = platform_.Ask("Data is modified. Save?", QuestionButtons::YesNoCancel);
  if (answer == Answer::Yes) {
    if (document_.FileName().empty()) {
      SaveAs();
    } else {
      Save();
    }
    // A save that failed or was cancelled must not let the caller drop the changes.
    if (document_.Modified()) return Answer::Cancel;
  }
  return answer;
}

void FileCommands::OpenChosen() {
  if (ConfirmSave() == Answer::Cancel) return;
  if (const auto chosen = platform_.RunFileDialog(FileDialogKind::Open, document_.FileName())) {
    Read(*chosen, std::nullopt);
  } else {
    platform_.SetTitle(kTitle);
  }
}

bool FileCommands::Open(const std::string& path) {
  if (ConfirmSave() == Answer::Cancel) return false;
  Read(path, std::nullopt);
  return true;
}

bool FileCommands::OpenWithLayout(const std::string& path, const std::string& layoutPath,
                                  const CHeaderOptions& options) {
  if (ConfirmSave() == Answer::Cancel) return false;
  std::optional<AppliedLayout> layout = layouts_.Read(layoutPath, options);
  if (!layout) return false;
  Read(path, std::move(layout));
  return true;
}

bool FileCommands::ReadAgainWith(const std::string& path, AppliedLayout layout) {
  if (ConfirmSave() == Answer::Cancel) return false;
  Read(path, std::move(layout));
  return true;
}

void FileCommands::OpenCommandLineFile(const std::string& arg,
                                       std::optional<AppliedLayout> layout) {
  if (ConfirmSave() == Answer::Cancel) return;
  Read(CommandLineFileName(arg), std::move(layout));
}

void FileCommands::Read(const std::string& path, std::optional<AppliedLayout> pending) {
  RecordFileContent content;
  const AppliedLayout* layout = pending            ? &*pending
                                : layouts_.applied ? &*layouts_.applied
                                                   : nullptr;
  // Read with a layout, a file has the records it holds, not the table's number of them.
  const auto records = layout ? 0 : static_cast<std::size_t>(grid_.RowCount() - 1);
  const std::vector<FieldDesc>& fields = layout ? layout->spec.fields : document_.Fields();
  // Only the header is read here, so no progress is shown: records are read when shown.
  content = ReadRecordFile(path, settings_.format, fields, records,
                           layout ? std::optional(layout->spec.headerBytes) : std::nullopt);
  const std::string layoutNote = layout ? LayoutCommands::NameFieldsAfter(content, *layout) : "";
  if (content.loaded && pending) layouts_.applied = std::move(pending);
  if (content.reshaped) grid_.ClampCurrentTo(2, 2);
  runner_.Run([&] { ApplyRecordFile(document_, content, path); });
  grid_.RefreshEditor();
  status_.ShowCurrentCell();
  ShowReadProblems(platform_, content);
  platform_.SetTitle(kTitle);
  if (!content.loaded) return;
  fileIdentity_ = IdentityOf(path);
  status_.ShowMessage("Data is loaded" + layoutNote);
  platform_.SetTitle(TitleWith(path));
  if (onFileDone) onFileDone(path);
}

void FileCommands::SaveAs() {
  if (const auto chosen = platform_.RunFileDialog(FileDialogKind::Save, document_.FileName())) {
    (void)SaveTo(*chosen);
  } else {
    platform_.SetTitle(kTitle);
  }
}

void FileCommands::Save() {
  // A copy: the save renames the document's file.
  const std::string path = document_.FileName();
  if (!path.empty()) (void)SaveTo(path);
}

bool FileCommands::SaveTo(const std::string& path) {
  // The file gets what the cells show, the edited one included.
  if (grid_.EditorOpen()) grid_.HideEditor();
  bool saved = false;
  try {
    // Refused before any question: no answer could make the file's records trustworthy again.
    CheckRecordsUnchanged(document_);
    if (!ConfirmReplacingChangedFile(path)) return false;
    // Cancelled, the save leaves the file on disk and the window as they were.
    if (!runner_.RunLong("Saving", path, [&](const Progress& progress) {
          WriteRecordFile(path, settings_.format, document_, progress);
        })) {
      return false;
    }
    saved = true;
  } catch (const Exception& e) {
    ShowNotice(platform_, e.what(), NoticeKind::Error);
  }
  platform_.SetTitle(kTitle);
  if (!saved) return false;
  status_.ShowMessage("Data is saved");
  platform_.SetTitle(TitleWith(path));
  document_.MarkSaved(path);
  // The file just written holds the same bytes: reading it, the table no longer depends on the
  // one it was read from.
  (void)document_.ReadFromSaved(ReadSavedRecords(path, settings_.format, document_));
  fileIdentity_ = IdentityOf(path);
  if (onFileDone) onFileDone(path);
  return true;
}

bool FileCommands::ConfirmReplacingChangedFile(const std::string& path) {
  if (!fileIdentity_ || path != document_.FileName()) return true;
  // A file that is gone is not replaced: the save writes it anew.
  const std::optional<FileIdentity> now = IdentityOf(path);
  if (!now || now == fileIdentity_) return true;
  return platform_.Ask("The file was changed by another program since it was opened. Replace it?",
                       QuestionButtons::YesNo) == Answer::Yes;
}

void FileCommands::ReportReadFailure() {
  if (const StoredRecords* source = document_.Source(); source && !source->Failure().empty()) {
    ShowNotice(platform_, source->Failure(), NoticeKind::Error);
  }
}

}  // namespace recedit
