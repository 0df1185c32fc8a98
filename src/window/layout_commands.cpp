/*
 * Loads, applies and saves record layouts. Loading goes from the file dialog through questions
 * that depend on the kind of file to Read, which parses, and then to ApplyRead, which converts the
 * table. The layout last applied is kept in applied; it supplies the starting path and options of
 * the next load and the header size of a save. Exceptions from reading and writing layouts are
 * turned into notices here, and callers see only an empty or false result.
 */
#include "layout_commands.h"

#include "abandonable.h"
#include "c_header_arguments.h"
#include "column_conversion.h"
#include "exception.h"
#include "layout_source.h"
#include "notice.h"

namespace recedit {

namespace {

std::uint64_t RecordBytes(const std::vector<FieldDesc>& fields) {
  std::uint64_t bytes = 0;
  for (const FieldDesc& f : fields) bytes += f.length;
  return bytes;
}

}  // namespace

std::optional<AppliedLayout> LayoutCommands::Read(const std::string& path, CHeaderOptions options) {
  // Off the window's thread, which a header that takes long, or waits on a FIFO, would hold.
  const auto loading = [&]<typename Result>(std::function<Result()> read) {
    // Filled inside the progress callback. A cancel or a read error leaves by exception to the
    // handlers below, so the dereference after the call is reached only when the callback has
    // stored a result.
    std::optional<Result> result;
    platform_.RunWithProgress("Loading layout", path, [&](const Progress& progress) {
      result.emplace(RunAbandonable<Result>(read, progress));
    });
    return std::move(*result);
  };
  try {
    if (IsCHeaderName(path) && options.structName.empty()) {
      // A header of several structs: the user picks one.
      const std::vector<std::string> structs = loading(std::function<std::vector<std::string>()>(
          [path, options] { return CHeaderStructs(path, options); }));
      // With a single struct, or none, structName stays empty and LoadLayout gets the options as
      // they came.
      if (structs.size() > 1) {
        const auto chosen = platform_.ChooseItem("Load layout", "Struct:", structs);
        if (!chosen) return std::nullopt;
        options.structName = structs[*chosen];
      }
    }
    RecordLayoutSpec spec = loading(
        std::function<RecordLayoutSpec()>([path, options] { return LoadLayout(path, options); }));
    return AppliedLayout{path, options, std::move(spec)};
  } catch (const OperationCancelled&) {
    return std::nullopt;
  } catch (const Exception& e) {
    ShowNotice(platform_, e.what(), NoticeKind::Error);
    return std::nullopt;
  }
}

std::optional<CHeaderOptions> LayoutCommands::AskOptions(const std::string& path,
                                                         CHeaderOptions options) {
  // The dialog edits plain text, so the lists of directories and defines are turned into text here
  // and parsed back after each answer.
  CHeaderOptionTexts texts{options.target, options.bigEndian,
                           TextOfIncludeDirs(options.includeDirs), TextOfDefines(options.defines)};
  for (;;) {
    const auto answer = platform_.AskCHeaderOptions(path, texts);
    if (!answer) return std::nullopt;
    // Kept before parsing, so that after a bad define the dialog comes back with what the user
    // typed rather than the starting values.
    texts = *answer;
    try {
      // The defines are parsed first because a failure here asks again; the other options are set
      // once this has succeeded.
      options.defines = DefinesOfText(texts.defines);
    } catch (const Exception& e) {
      ShowNotice(platform_, e.what(), NoticeKind::Error);
      continue;
    }
    // An emptied target field means the host's target.
    options.target = texts.target.empty() ? HostTarget() : texts.target;
    options.bigEndian = texts.bigEndian;
    options.includeDirs = IncludeDirsOfText(texts.includeDirs);
    return options;
  }
}

void LayoutCommands::LoadChosen() {
  const auto answer =
      platform_.RunFileDialog(FileDialogKind::OpenLayout, applied ? applied->path : std::string());
  if (!answer) return;
  // The same header again keeps its struct and target; another starts from the last one's
  // target and search.
  CHeaderOptions options;
  if (applied && IsCHeaderName(applied->path)) {
    options = applied->options;
    // A struct name belongs to one header. Clearing it makes Read ask again when the new header
    // has several structs.
    if (applied->path != *answer) options.structName.clear();
  }
  if (IsCHeaderName(*answer)) {
    const std::optional<CHeaderOptions> chosen = AskOptions(*answer, options);
    if (!chosen) return;
    options = *chosen;
  }
  if (IsCopybookName(*answer)) {
    // A copybook does not say whether its records are ASCII, as on Linux, or EBCDIC.
    static const CodePage pages[] = {CodePage::Ascii, CodePage::Ibm037, CodePage::Ibm1047,
                                     CodePage::Ibm500};
    const auto chosen = platform_.ChooseItem(
        "Load layout", "Text and zoned fields:",
        {"ASCII", "EBCDIC (code page 037)", "EBCDIC (code page 1047)", "EBCDIC (code page 500)"});
    if (!chosen) return;
    // The chosen index counts through the dialog's list, so pages must keep the same order: index
    // 2 is code page 1047 in both.
    options.copybookPage = pages[*chosen];
  }
  (void)Apply(*answer, options);
}

bool LayoutCommands::Apply(const std::string& path, const CHeaderOptions& options) {
  std::optional<AppliedLayout> layout = Read(path, options);
  return layout && ApplyRead(std::move(*layout));
}

// Conversion and bookkeeping are kept apart: the layout is lent to the conversion by reference and
// moved into applied only after that has succeeded.
bool LayoutCommands::ApplyRead(AppliedLayout layout) {
  std::optional<GridCell> declined;
  bool converted = false;
  runner_.Run([&] {
    converted = runner_.RunLong("Converting", "Layout", [&](const Progress& progress) {
      declined = ApplyLayoutFields(document_, layout.spec.fields, runner_.Asker(), progress);
    });
  });
  // Two ways to fail: the long run did not complete, or ApplyLayoutFields returned a cell that was
  // declined. Either way applied keeps the earlier layout, so it still describes the table's
  // fields.
  if (!converted || declined) return false;
  applied = std::move(layout);
  status_.ShowCurrentCell();
  status_.ShowMessage("Layout is loaded");
  return true;
}

void LayoutCommands::SaveChosen() {
  // The path of a C header is not offered as the save name, since the layout file would then
  // replace the header.
  const bool ownFile = applied && !IsCHeaderName(applied->path);
  const auto answer =
      platform_.RunFileDialog(FileDialogKind::SaveLayout, ownFile ? applied->path : std::string());
  if (!answer) return;
  // The applied layout's header size takes precedence; without one, the bytes the document holds
  // before its first record are counted.
  const std::uint64_t header =
      applied ? applied->spec.headerBytes : document_.LeadingBytes().size();
  // If the write throws, neither the path of the applied layout nor the status message changes.
  try {
    WriteLayoutFile(*answer, {header, document_.Fields()});
    // A guessed layout is now that file's, which a recent file can reopen with.
    if (applied && applied->path.empty()) applied->path = *answer;
    status_.ShowMessage("Layout is saved");
  } catch (const Exception& e) {
    ShowNotice(platform_, e.what(), NoticeKind::Error);
  }
}

// Returns text to append to a message, empty when there is nothing to report. Both field lists are
// compared as a whole: either every field is replaced or none is.
std::string LayoutCommands::NameFieldsAfter(RecordFileContent& content,
                                            const AppliedLayout& layout) {
  const std::vector<FieldDesc>& named = layout.spec.fields;
  // A file without a field table takes the layout's fields whole.
  if (!content.fields) {
    // Fields are handed over only when the content was reshaped; otherwise it stays without any.
    if (content.reshaped) content.fields = named;
    return {};
  }
  std::vector<FieldDesc>& own = *content.fields;
  if (SameStoredShapes(own, named)) {
    // The layout gives what the table cannot hold: a decimal's scale and sign, a code page.
    for (std::size_t i = 0; i < own.size(); ++i) own[i] = named[i];
    return {};
  }
  return "; its own field table (" + std::to_string(own.size()) + " fields of " +
         std::to_string(RecordBytes(own)) + " bytes) differs from the layout (" +
         std::to_string(named.size()) + " fields of " + std::to_string(RecordBytes(named)) +
         " bytes), so the file's fields are used without names";
}

}  // namespace recedit
