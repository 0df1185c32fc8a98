#pragma once

#include <string>

#include "platform.h"
#include "record_format.h"

namespace recedit {

// The record file format of the settings file beside the program (or in the user's settings
// folder), read at start-up and written by the "File format" dialog.
class FormatSettings {
 public:
  explicit FormatSettings(Platform& platform) : platform_(platform) {}

  HeaderItems format;
  std::string appDir;  // the executable's directory, with a trailing separator

  // Reads the settings; a file that cannot be read is reported and gives the default format.
  void Load();
  // Writes the settings; a failure is reported.
  void Save();

 private:
  Platform& platform_;
};

}  // namespace recedit
