// The command-line splitter over any command line. Arguments come whole (the
// program refuses one too long for a name); what is checked here is that the
// quoting rules are consistent.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "fuzz/invariant.h"

namespace {

using qelm::fuzz::Check;

bool IsSeparator(char c) { return c >= 1 && c <= 32; }

// An argument written so that it splits back to itself: every character in
// quotes of the kind it is not. Adjacent stretches of one kind meet as a
// doubled quote, which changes nothing. The empty argument can only be an
// unclosed quote, so it must come last.
std::string Quoted(const std::string& argument) {
  if (argument.empty()) return "\"";
  std::string quoted;
  for (const char c : argument) {
    const char quote = c == '"' ? '\'' : '"';
    quoted += quote;
    quoted += c;
    quoted += quote;
  }
  return quoted;
}

// Without quote characters, arguments are the runs of non-separators after
// the first.
std::vector<std::string> PlainWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && IsSeparator(line[at])) ++at;
    if (at == line.size()) break;
    std::size_t end = at;
    while (end < line.size() && !IsSeparator(line[end])) ++end;
    words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  if (!words.empty()) words.erase(words.begin());
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> arguments = qelm::SplitCommandLine(line);

  // The line ends at its first NUL, as the platform hands it over.
  const std::string_view before_nul = line.substr(0, line.find('\0'));
  Check(qelm::SplitCommandLine(before_nul) == arguments, "a NUL ends the command line");

  std::string rewritten = "qelm";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    Check(arguments[i].find('\0') == std::string::npos, "no argument holds a NUL");
    Check(!arguments[i].empty() || i + 1 == arguments.size(), "only the last argument is empty");
    rewritten += ' ' + Quoted(arguments[i]);
  }
  Check(qelm::SplitCommandLine(rewritten) == arguments, "quoted arguments split back");

  if (before_nul.find_first_of("\"'") == std::string_view::npos) {
    Check(PlainWords(before_nul) == arguments, "without quotes, separators split");
  }
  return 0;
}
