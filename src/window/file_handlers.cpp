#include <filesystem>
#include <string>

#include "exception.h"
#include "main_form.h"
#include "notice.h"
#include "open_file.h"
#include "record_file.h"
#include "settings_file.h"
#include "settings_location.h"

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

}  // namespace

void MainForm::Open1Click() {
  if (ConfirmSave() == Answer::Cancel) return;
  // The open dialog's file name is the current file's, and takes whatever is chosen.
  std::string& name = OpenDialogFileName;
  if (name.empty()) name = SaveDialogFileName;
  bool chosen = false;
  if (StartupState != 2) {
    if (auto answer = platform.RunFileDialog(FileDialogKind::Open, name)) {
      name = std::move(*answer);
      chosen = true;
    }
  } else if (!args_.empty() && !args_.front().empty()) {
    name = CommandLineFileName(args_.front());
    chosen = true;
  }
  ReadOpenedFile(chosen);
}

bool MainForm::OpenFile(const std::string& path) {
  if (ConfirmSave() == Answer::Cancel) return false;
  OpenDialogFileName = path;
  ReadOpenedFile(true);
  return true;
}

void MainForm::ReadOpenedFile(bool chosen) {
  const std::string& name = OpenDialogFileName;
  bool loaded = false;
  std::string layoutNote;
  if (chosen) {
    RecordFileContent content;
    const AppliedLayout* layout = pendingLayout_ ? &*pendingLayout_ : Layout ? &*Layout : nullptr;
    // Read with a layout, a file has the records it holds, not the table's number of them.
    const auto records = layout ? 0 : static_cast<std::size_t>(StringGrid1.RowCount() - 1);
    const std::vector<TFieldDesc>& fields = layout ? layout->spec.fields : document.Fields();
    // Only the header is read here, so no progress is shown: records are read when shown.
    content = ReadRecordFile(name, RecordFormat, fields, records, {},
                             layout ? std::optional(layout->spec.headerBytes) : std::nullopt);
    loaded = content.loaded;
    if (layout) layoutNote = NameFieldsAfterLayout(content, *layout);
    if (loaded && pendingLayout_) Layout = std::move(pendingLayout_);
    if (content.reshaped) StringGrid1.ClampCurrentTo(2, 2);
    RunCommand([&] { ApplyRecordFile(document, content, name); });
    StringGrid1.RefreshEditor();
    ShowCurrentCellInfo();
    // The boxes show over the records read, as they stand in the table.
    if (content.failure) ShowNotice(platform, *content.failure, MB_ICONERROR);
    if (!content.problems.empty()) {
      std::string text = "Errors in the binary file:";
      for (const std::string& problem : content.problems) text += "\r\n- " + problem;
      ShowNotice(platform, text, MB_ICONERROR);
    }
    if (content.leftover) ShowNotice(platform, *content.leftover, MB_ICONWARNING);
  }
  platform.SetTitle(kTitle);
  if (loaded) {
    fileIdentity_ = IdentityOf(name);
    platform.SetStatusText(0, "Data is loaded" + layoutNote);
    platform.SetTitle(TitleWith(name));
    if (OnFileDone) OnFileDone(name);
  }
}

void MainForm::Saveas1Click() {
  SaveDialogFileName = OpenDialogFileName;
  std::string& name = SaveDialogFileName;
  bool saved = false;
  bool chosen = true;
  if (StartupState != 2 || name.empty()) {
    auto answer = platform.RunFileDialog(FileDialogKind::Save, name);
    chosen = answer.has_value();
    if (chosen) name = std::move(*answer);
  }
  if (chosen) {
    // The file gets what the cells show, the edited one included.
    if (StringGrid1.EditorOpen()) StringGrid1.HideEditor();
    try {
      if (!ConfirmReplacingChangedFile(name)) return;
      // Cancelled, the save leaves the file on disk and the window as they were.
      if (!RunLong("Saving", name, [&](const Progress& progress) {
            WriteRecordFile(name, RecordFormat, document, progress);
          })) {
        return;
      }
      saved = true;
    } catch (const Exception& e) {
      ShowNotice(platform, e.what(), MB_ICONERROR);
    }
  }
  platform.SetTitle(kTitle);
  if (saved) {
    platform.SetStatusText(0, "Data is saved");
    platform.SetTitle(TitleWith(name));
    document.MarkSaved(name);
    fileIdentity_ = IdentityOf(name);
    OpenDialogFileName = SaveDialogFileName;
    if (OnFileDone) OnFileDone(name);
  }
}

bool MainForm::ConfirmReplacingChangedFile(const std::string& path) {
  if (!fileIdentity_ || path != document.FileName()) return true;
  // A file that is gone is not replaced: the save writes it anew.
  const std::optional<FileIdentity> now = IdentityOf(path);
  if (!now || now == fileIdentity_) return true;
  return platform.Ask(
             "The file was changed by another program since it was opened. Replace it?",
             QuestionButtons::YesNo) == Answer::Yes;
}

void MainForm::ReportReadFailure() {
  if (const StoredRecords* source = document.Source(); source && !source->Failure().empty()) {
    ShowNotice(platform, source->Failure(), MB_ICONERROR);
  }
}

void MainForm::LoadSettings() {
  try {
    RecordFormat = ReadSettingsFile(LocateSettings(AppDir).read);
  } catch (const Exception& e) {
    ShowNotice(platform, e.what(), MB_ICONERROR);
    RecordFormat = {};
  }
}

void MainForm::SaveSettings() {
  try {
    const SettingsPaths paths = LocateSettings(AppDir);
    if (paths.createDirectory) CreateSettingsDirectory(paths.write);
    WriteSettingsFile(paths.write, RecordFormat);
  } catch (const Exception& e) {
    ShowNotice(platform, e.what(), MB_ICONERROR);
  }
}

}  // namespace recedit
