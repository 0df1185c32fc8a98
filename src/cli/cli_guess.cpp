/*
 * Guesses the record layout of one file and prints it as text. RunGuess turns the option texts
 * into a GuessRequest before it reads the input, so a bad number is reported as a usage error even
 * for a file that cannot be read. No guess raises DataError before anything is written to io.out.
 */
#include <charconv>
#include <ostream>

#include "cli_commands.h"
#include "layout_guess.h"
#include "standard_input.h"
#include "usage_error.h"

namespace recedit::cli {
namespace {

// The number in text, which must hold a value: RequestOf tests each option before it calls this.
std::uint64_t NumberOption(const std::optional<std::string>& text, const char* option,
                           std::uint64_t least, std::uint64_t most) {
  std::uint64_t value = 0;
  const char* end = text->data() + text->size();
  const auto [stop, ec] = std::from_chars(text->data(), end, value);
  // The stop test refuses trailing characters: '12k' parses as 12 but stops before the k.
  if (text->empty() || ec != std::errc{} || stop != end || value < least || value > most) {
    throw UsageError(std::string(option) + ": '" + *text + "' is no number from " +
                     std::to_string(least) + " to " + std::to_string(most));
  }
  return value;
}

GuessRequest RequestOf(const CliOptions& options) {
  GuessRequest request;
  if (options.length) {
    request.length = static_cast<std::uint32_t>(NumberOption(options.length, "--length", 1, 65535));
  }
  if (options.header) {
    request.header = NumberOption(options.header, "--header", 0, kMaxLayoutHeaderBytes);
  }
  if (options.candidates) {
    request.candidates = NumberOption(options.candidates, "--candidates", 1, 100);
  }
  return request;
}

}  // namespace

int RunGuess(const CliOptions& options, CliIo& io) {
  const GuessRequest request = RequestOf(options);
  const FileSample sample = options.input == "-"
                                ? SampleOfDescriptor(RegularFileOf(io.inFd), "standard input")
                                : SampleOfFile(options.input);
  const std::optional<LayoutGuess> guess = GuessLayout(sample, request);
  if (!guess) throw DataError(options.input + ": " + kNoRecordStructure);
  io.out << GuessText(*guess);
  return kExitOk;
}

}  // namespace recedit::cli
