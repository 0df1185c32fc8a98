// Writes a program's man page from what its --help prints, so that the two never disagree.
// Usage: man_page_gen PROGRAM NAME VERSION SUMMARY OUT
// The help's shape: "Usage:" lines, paragraphs, then sections under "Title:" lines after a blank
// line, whose items are "  NAME  text" (text continued on deeper lines) and whose examples are
// verbatim lines. With a "Commands" section, each command's own --help becomes a subsection of
// COMMANDS.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Only an Item has a name. Consecutive Verbatim blocks hold one example line each, so that
// WriteBlocks can set them line for line.
struct Block {
  enum Kind { Paragraph, Item, Verbatim } kind;
  std::string name;
  std::string text;
};

struct Section {
  std::string title;
  std::vector<Block> blocks;
};

struct Page {
  std::vector<std::string> usage;
  std::vector<Section> sections;  // the first, untitled: the description
};

// Collects what the command prints to standard output. A nonzero exit status ends the whole
// generator with 1, so a failing --help fails the run instead of giving a thin page.
std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  if (::pclose(pipe) != 0) {
    std::cerr << "man_page_gen: '" << command << "' failed\n";
    std::exit(1);
  }
  return out;
}

// The newline that ends the text adds no empty line: "a\n\nb\n" gives "a", "" and "b". Parse
// relies on the inner empty lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A line of spaces alone counts as indented by its full length.
std::size_t Indent(const std::string& line) {
  const std::size_t i = line.find_first_not_of(' ');
  return i == std::string::npos ? line.size() : i;
}

bool IsExamples(const std::string& title) { return title.starts_with("Example"); }

// Sorts lines by indent and by what came before. The order of the tests matters: inside an
// examples section no line is read as an item, but a title after an empty line still ends the
// section.
Page Parse(const std::string& help) {
  Page page;
  page.sections.push_back({});
  const std::vector<std::string> lines = Lines(help);
  std::size_t i = 0;
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string& l = lines[i];
    page.usage.push_back(l.starts_with("Usage: ") ? l.substr(7) : l.substr(Indent(l)));
  }
  bool joinable = false;  // the next text line continues the last block
  for (; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    // Taken anew for each line, since adding a section may move the vector's elements.
    Section& s = page.sections.back();
    const std::size_t indent = Indent(l);
    // The usage loop stops at an empty line, which this branch takes first, so lines[i - 1] in the
    // next test exists.
    if (l.empty()) {
      joinable = false;
    } else if (indent == 0 && l.back() == ':' && lines[i - 1].empty()) {
      page.sections.push_back({l.substr(0, l.size() - 1), {}});
      joinable = false;
    } else if (IsExamples(s.title)) {
      s.blocks.push_back({Block::Verbatim, {}, l.substr(indent)});
    } else if (indent > 2 && joinable) {
      // joinable is set only after a block is added to this section, so there is a last block. Its
      // text is empty when the item's name stood alone on its line.
      std::string& text = s.blocks.back().text;
      text += (text.empty() ? "" : " ") + l.substr(indent);
    } else if (const std::size_t gap = l.find("  ", indent);
               indent == 2 && gap != std::string::npos) {
      // "  -o FILE  write here" has its gap at 9, which gives the name "-o FILE" and the text
      // "write here".
      s.blocks.push_back(
          {Block::Item, l.substr(2, gap - 2), l.substr(l.find_first_not_of(' ', gap))});
      joinable = true;
    } else if (indent == 2 && i + 1 < lines.size() && Indent(lines[i + 1]) > 2) {
      // A name too long to share its line: the deeper lines that follow become its text.
      s.blocks.push_back({Block::Item, l.substr(2), {}});
      joinable = true;
    } else if (joinable && s.blocks.back().kind == Block::Paragraph) {
      s.blocks.back().text += " " + l.substr(indent);
    } else {
      s.blocks.push_back({Block::Paragraph, {}, l.substr(indent)});
      joinable = true;
    }
  }
  return page;
}

// Text for roff: backslashes and minus signs escaped, no line taken for a request.
std::string Roff(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // \& prints nothing but keeps the dot or quote from being the line's first character, where roff
  // looks for requests.
  if (out.starts_with('.') || out.starts_with('\'')) out.insert(0, "\\&");
  return out;
}

// An item's name: its options and commands in bold, their values in italics.
std::string ItemName(const std::string& name) {
  std::string out;
  std::size_t start = 0;
  bool first = true;
  while (start < name.size()) {
    std::size_t end = name.find(' ', start);
    if (end == std::string::npos) end = name.size();
    std::string word = name.substr(start, end - start);
    const bool comma = word.ends_with(',');
    if (comma) word.pop_back();
    const bool bold = first || word.starts_with('-');
    out += (bold ? "\\fB" : "\\fI") + Roff(word) + "\\fR" + (comma ? "," : "") +
           (end < name.size() ? " " : "");
    // A word after a comma is another name, not a value: in "ls, list DIR" both ls and list are
    // bold and DIR is italic.
    first = comma;
    start = end + 1;
  }
  return out;
}

void WriteBlocks(std::ostream& out, const std::vector<Block>& blocks) {
  bool verbatim = false;
  for (const Block& b : blocks) {
    // Closes the no-fill, indented run before any other block; the check after the loop closes one
    // that ends the section.
    if (verbatim && b.kind != Block::Verbatim) out << ".fi\n.RE\n";
    switch (b.kind) {
      case Block::Paragraph:
        out << ".PP\n" << Roff(b.text) << "\n";
        break;
      case Block::Item:
        out << ".TP\n" << ItemName(b.name) << "\n" << Roff(b.text) << "\n";
        break;
      case Block::Verbatim:
        if (!verbatim) out << ".PP\n.RS\n.nf\n";
        out << Roff(b.text) << "\n";
        break;
    }
    verbatim = b.kind == Block::Verbatim;
  }
  if (verbatim) out << ".fi\n.RE\n";
}

std::string ManTitle(const std::string& title) {
  if (title == "Exit codes" || title == "Exit status") return "EXIT STATUS";
  std::string upper;
  // Drops a remark in parentheses: "Options (common)" becomes "OPTIONS". Without " (" the whole
  // title is kept.
  for (const char c : title.substr(0, title.find(" (")))
    upper += static_cast<char>(std::toupper(c));
  return upper;
}

bool HasSection(const Page& page, const std::string& title) {
  for (const Section& s : page.sections) {
    if (s.title == title) return true;
  }
  return false;
}

// Each command's own help, less what the page says once for all of them.
void WriteCommands(std::ostream& out, const Page& page, const Section& commands,
                   const std::string& program) {
  out << ".SH COMMANDS\n";
  for (const Block& item : commands.blocks) {
    // The first word alone is the command; "export FILE" runs export --help.
    const std::string command = item.name.substr(0, item.name.find(' '));
    const Page own = Parse(Run("'" + program + "' " + command + " --help"));
    out << ".SS " << Roff(command) << "\n";
    for (const std::string& u : own.usage) out << ".PP\n" << ItemName(u) << "\n";
    for (const Section& s : own.sections) {
      // Compared by title alone, as the help spells it. The untitled description is always
      // written.
      if (!s.title.empty() && HasSection(page, s.title)) continue;
      if (!s.title.empty()) out << ".PP\n" << Roff(s.title) << ":\n";
      WriteBlocks(out, s.blocks);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: man_page_gen PROGRAM NAME VERSION SUMMARY OUT\n";
    return 2;
  }
  const std::string program = argv[1], name = argv[2], version = argv[3], summary = argv[4];
  // Read before the output is opened, so a program that fails here leaves an existing page as it
  // was.
  const Page page = Parse(Run("'" + program + "' --help"));
  std::ofstream out(argv[5], std::ios::binary);
  // The empty quoted date holds its place, so that the version and the manual's name stay in their
  // positions.
  out << ".TH " << Roff(name) << " 1 \"\" \"" << Roff(name + " " + version)
      << "\" \"User Commands\"\n";
  out << ".SH NAME\n" << Roff(name) << " \\- " << Roff(summary) << "\n";
  out << ".SH SYNOPSIS\n";
  for (std::size_t i = 0; i < page.usage.size(); ++i) {
    // Without .br roff would fill the usage lines into one paragraph.
    out << (i ? ".br\n" : "") << ItemName(page.usage[i]) << "\n";
  }
  for (const Section& s : page.sections) {
    if (s.title == "Commands") {
      WriteCommands(out, page, s, program);
      continue;
    }
    out << ".SH " << (s.title.empty() ? "DESCRIPTION" : ManTitle(s.title)) << "\n";
    WriteBlocks(out, s.blocks);
  }
  // Closing flushes the buffer, so a write that fails only then still shows in the exit status.
  out.close();
  return out ? 0 : 1;
}
