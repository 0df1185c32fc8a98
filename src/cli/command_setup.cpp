// What the commands share before their work: the header items, the layout, one-line messages.
// Apart from the commands themselves, so that the SQLite extension takes in none of them.
#include <sys/stat.h>

#include "cli_commands.h"
#include "layout_source.h"
#include "settings_file.h"
#include "settings_location.h"

namespace recedit::cli {

std::string OneLine(std::string text) {
  for (std::size_t pos; (pos = text.find("\r\n")) != std::string::npos;) {
    text.replace(pos, 2, ": ");
  }
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

HeaderItems ChooseFormat(const CliOptions& options, const std::string& appDir) {
  if (options.items) return *options.items;
  if (options.settings) {
    struct stat st {};
    if (::stat(options.settings->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      throw DataError("--settings: '" + *options.settings + "' is no settings file");
    }
    return ReadSettingsFile(*options.settings);
  }
  return ReadSettingsFile(LocateSettings(appDir).read);
}

void LoadLayoutOption(CliOptions& options) {
  if (!options.layout) return;
  RecordLayoutSpec layout = LoadLayout(*options.layout, options.cHeader);
  options.fields = std::move(layout.fields);
  options.headerBytes = layout.headerBytes;
  if (options.raw) {
    for (FieldDesc& f : *options.fields) f.format = nullptr;
  }
}

}  // namespace recedit::cli
