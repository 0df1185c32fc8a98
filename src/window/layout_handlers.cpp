/*
 * The main form's handlers for loading, applying and saving record layouts. A menu click or a
 * caller with a path leads to ReadLayout, which parses the file, and then to ApplyReadLayout,
 * which converts the document and stores the layout in Layout. Opening a file together with a
 * layout takes another path: the layout waits in pendingLayout_ while the file is read. Later
 * loads and saves take their starting path, options and header size from Layout.
 */
#include "column_conversion.h"
#include "exception.h"
#include "layout_source.h"
#include "main_form.h"
#include "notice.h"

namespace recedit {

namespace {

std::uint64_t RecordBytes(const std::vector<TFieldDesc>& fields) {
  std::uint64_t bytes = 0;
  for (const TFieldDesc& f : fields) bytes += f.Length;
  return bytes;
}

}  // namespace

std::optional<MainForm::AppliedLayout> MainForm::ReadLayout(const std::string& path,
                                                            CHeaderOptions options) {
  try {
    // A struct named in the options skips the question, so loading the same header again does not
    // ask twice.
    if (IsCHeaderName(path) && options.structName.empty()) {
      // A header of several structs: the user picks one.
      const std::vector<std::string> structs = CHeaderStructs(path, options.target);
      if (structs.size() > 1) {
        const auto chosen = platform.ChooseItem("Load layout", "Struct:", structs);
        if (!chosen) return std::nullopt;
        options.structName = structs[*chosen];
      }
    }
    return AppliedLayout{path, options, LoadLayout(path, options)};
  } catch (const Exception& e) {
    ShowNotice(platform, e.what(), NoticeKind::Error);
    return std::nullopt;
  }
}

// A path other than the current layout's starts from default options, whose empty struct name lets
// ReadLayout ask for one.
void MainForm::LoadLayout1Click() {
  const auto answer =
      platform.RunFileDialog(FileDialogKind::OpenLayout, Layout ? Layout->path : std::string());
  if (!answer) return;
  // The same header again keeps its struct and target.
  (void)ApplyLayoutFile(*answer,
                        Layout && Layout->path == *answer ? Layout->options : CHeaderOptions{});
}

bool MainForm::ApplyLayoutFile(const std::string& path, const CHeaderOptions& options) {
  std::optional<AppliedLayout> layout = ReadLayout(path, options);
  return layout && ApplyReadLayout(std::move(*layout));
}

bool MainForm::ApplyReadLayout(AppliedLayout layout) {
  std::optional<GridCell> declined;
  bool applied = false;
  RunCommand([&] {
    applied = RunLong("Converting", "Layout", [&](const Progress& progress) {
      declined = ApplyLayoutFields(document, layout.spec.fields, Asker(), progress);
    });
  });
  // Layout is replaced only after a completed conversion in which no cell was declined, so a
  // failed attempt leaves the previous layout in force.
  if (!applied || declined) return false;
  Layout = std::move(layout);
  ShowCurrentCellInfo();
  platform.SetStatusText(0, "Layout is loaded");
  return true;
}

bool MainForm::OpenFileWithLayout(const std::string& path, const std::string& layoutPath,
                                  const CHeaderOptions& options) {
  // The save question comes first, so a cancel leaves both the pending layout and the dialog's
  // file name as they were.
  if (ConfirmSave() == Answer::Cancel) return false;
  pendingLayout_ = ReadLayout(layoutPath, options);
  // An unreadable layout stops here, before the file name is changed or the file is read.
  if (!pendingLayout_) return false;
  OpenDialogFileName = path;
  ReadOpenedFile(true);
  // The pending layout is meant for this one read and must not remain for a later one.
  pendingLayout_.reset();
  return true;
}

void MainForm::SaveLayout1Click() {
  // A layout that came from a C header gets an empty suggestion, which keeps the save from landing
  // on the header itself.
  const bool ownFile = Layout && !IsCHeaderName(Layout->path);
  const auto answer =
      platform.RunFileDialog(FileDialogKind::SaveLayout, ownFile ? Layout->path : std::string());
  if (!answer) return;
  // With no layout loaded, the header size is the number of leading bytes the document holds.
  const std::uint64_t header = Layout ? Layout->spec.headerBytes : document.LeadingBytes().size();
  try {
    WriteLayoutFile(*answer, {header, document.Fields()});
    platform.SetStatusText(0, "Layout is saved");
  } catch (const Exception& e) {
    ShowNotice(platform, e.what(), NoticeKind::Error);
  }
}

std::string MainForm::NameFieldsAfterLayout(RecordFileContent& content,
                                            const AppliedLayout& layout) {
  const std::vector<TFieldDesc>& named = layout.spec.fields;
  // A file without a field table takes the layout's fields whole.
  if (!content.fields) {
    if (content.reshaped) content.fields = named;
    return {};
  }
  std::vector<TFieldDesc>& own = *content.fields;
  if (SameShapes(own, named)) {
    // Only the names are copied; the rest of each field description stays as the file's own table
    // gave it. The equal shapes checked above let both lists be walked with one index.
    for (std::size_t i = 0; i < own.size(); ++i) own[i].Name = named[i].Name;
    return {};
  }
  // Nothing is changed on a mismatch. The text starts with a semicolon because it continues a
  // message, and it gives count and size of both sides, such as 3 fields of 20 bytes against 4
  // fields of 24 bytes.
  return "; its own field table (" + std::to_string(own.size()) + " fields of " +
         std::to_string(RecordBytes(own)) + " bytes) differs from the layout (" +
         std::to_string(named.size()) + " fields of " + std::to_string(RecordBytes(named)) +
         " bytes), so the file's fields are used without names";
}

}  // namespace recedit
