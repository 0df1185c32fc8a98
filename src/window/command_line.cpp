/*
 * Turns the program's arguments into one CommandLine value and supplies the usage text and exit
 * status that go with it. ParseCommandLine walks the arguments once, from left to right, and
 * returns at the first error it meets; rules that concern several arguments are checked after the
 * walk. Nothing is printed or opened here: the caller acts on the action and the error text in the
 * result. The usage text is kept by hand beside the parser, so an option changed in one needs the
 * same change in the other.
 */
#include "command_line.h"

#include "c_header_arguments.h"
#include "code_page.h"
#include "exception.h"

namespace recedit {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  // Turns false at "--"; from then on every argument is a file name, a second "--" included.
  bool options = true;
  // Remembers that an option was given which only has meaning for a layout, so that the check
  // after the loop works whatever the order of the arguments.
  bool cHeaderOption = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Splits at the first '=' only: "--layout=a=b.h" gives the name "--layout" and the value
    // "a=b.h". Without a '=' the name is the whole argument.
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const bool takesValue =
        name == "--layout" || name == "--struct" || name == "--target" || name == "--codepage";
    if (options && takesValue) {
      if (eq == std::string::npos && i + 1 >= args.size()) {
        result.action = CommandLine::Action::Error;
        result.error = "option '" + name + "' needs a value";
        return result;
      }
      // The separate form consumes the next argument, so i moves on and the loop does not read it
      // again. That argument is taken as the value even when it starts with '-'.
      const std::string value = eq == std::string::npos ? args[++i] : arg.substr(eq + 1);
      if (name == "--layout") {
        result.layout = value;
      } else if (name == "--codepage") {
        const std::optional<CodePage> named = CodePageNamed(value);
        if (!named) {
          result.action = CommandLine::Action::Error;
          result.error = UnknownCodePageMessage(value);
          return result;
        }
        // Shares its field with --ebcdic, so the later of the two options on the command line
        // decides the page.
        result.cHeader.copybookPage = *named;
      } else if (name == "--struct") {
        result.cHeader.structName = value;
      } else {
        result.cHeader.target = value;
      }
      cHeaderOption = cHeaderOption || name != "--layout";
    } else if (options && arg == "--big-endian") {
      result.cHeader.bigEndian = true;
      cHeaderOption = true;
    } else if (options && arg == "--ebcdic") {
      result.cHeader.copybookPage = CodePage::Ibm037;
      cHeaderOption = true;
    } else if (options && (arg.starts_with("-I") || arg.starts_with("-D"))) {
      // Must come before the general test for a leading '-', which would reject these as unknown.
      // A failure to read one becomes a usage error and does not leave this function as an
      // exception.
      try {
        (void)TakeCHeaderSearchOption(args, i, result.cHeader);
      } catch (const Exception& e) {
        result.action = CommandLine::Action::Error;
        result.error = e.what();
        return result;
      }
      cHeaderOption = true;
    } else if (options && arg == "--") {
      // A lone "-" fails the size test below and is kept as a file name.
      options = false;
    } else if (options && arg.size() > 1 && arg.front() == '-') {
      if (arg == "-h" || arg == "--help") {
        // The first of help and version wins, as with most tools.
        if (result.action == CommandLine::Action::Run) result.action = CommandLine::Action::Help;
      } else if (arg == "--version") {
        if (result.action == CommandLine::Action::Run) {
          result.action = CommandLine::Action::Version;
        }
      } else {
        // An unknown option is an error even after --help: the caller mistyped something.
        result.action = CommandLine::Action::Error;
        result.error = "unknown option '" + arg + "'";
        return result;
      }
    } else {
      result.files.push_back(arg);
    }
  }
  // Tested only while the action is still Run, so that a request for help or the version is met
  // even beside a stray option.
  if (cHeaderOption && !result.layout && result.action == CommandLine::Action::Run) {
    result.action = CommandLine::Action::Error;
    result.error = "--struct, --target, --big-endian, -I and -D belong to --layout";
  }
  // The window holds one file: a second name is a mistake, not a file to drop silently.
  if (result.files.size() > 1 && result.action == CommandLine::Action::Run) {
    // Not reached with an error from the check above, whose text therefore stands when both rules
    // are broken.
    result.action = CommandLine::Action::Error;
    result.error = "one FILE at most, but '" + result.files[1] + "' is a second";
  }
  return result;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " [OPTION]... [FILE]\n"
         "\n"
         "Edit a file of fixed-length binary records as a table: one row per record, one column\n"
         "per field. FILE is opened at start-up; \".bin\" is added when its name has no\n"
         "extension.\n"
         "\n"
         "Options:\n"
         "  -h, --help        show this help and exit\n"
         "  --version         show the version and exit\n"
         "  --layout LAYOUT   apply a layout file, a C header (a name ending in .h) or a COBOL\n"
         "                    copybook (.cpy, .cob, .cbl), before\n"
         "                    FILE opens: its names, types and lengths, and its header bytes\n"
         "  --struct NAME     the struct of the C header, when it has several\n"
         "  --target TRIPLE   the C header's target (default: the host's, " +
         HostTarget() +
         ")\n"
         "  --big-endian      every number of the C header's struct is big-endian\n"
         "  --ebcdic          the copybook's text and zoned fields are EBCDIC (code page 037)\n"
         "  --codepage PAGE   the same in code page 037, 1047 or 500\n"
         "  -I DIR            a folder the C header's includes are searched in first\n"
         "                    (repeatable)\n"
         "  -D NAME[=VALUE]   a macro defined before the C header is read (repeatable)\n"
         "  --                end of options: the next argument is FILE even if it starts with\n"
         "                    '-'\n"
         "\n"
         "Exit status:\n"
         "  0                 the window was closed, or help or the version was shown\n"
         "  1                 the program could not start\n"
         "  2                 a usage error\n"
         "\n"
         "Example:\n"
         "  " +
         program + " --layout items.h --struct item items.bin\n";
}

// Status 1 does not come from here: the usage text keeps it for a program that could not start.
int ExitStatusOf(CommandLine::Action action) {
  return action == CommandLine::Action::Error ? 2 : 0;
}

}  // namespace recedit
