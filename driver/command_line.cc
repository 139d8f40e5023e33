/*
 * Splits a raw command line into arguments, drops the program's own word, and recognises a lone
 * --help or --version.
 */
#include "driver/command_line.h"

#include "platform/platform.h"

namespace qelm {
namespace {

bool IsSeparator(char c) { return c >= 1 && c <= 32; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view command_line) {
  // Everything after an embedded NUL is ignored.
  command_line = command_line.substr(0, command_line.find('\0'));
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (std::size_t i = 0; i < command_line.size(); ++i) {
    const char c = command_line[i];
    const bool doubled = i + 1 < command_line.size() && command_line[i + 1] == c;
    if (quote == 0 && IsSeparator(c)) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else if ((quote == 0 && IsQuote(c)) || c == quote) {
      if (doubled) {
        ++i;  // a doubled quote character changes nothing
      } else {
        quote = quote == 0 ? c : 0;
        // Setting in_word here makes a quoted run of blanks, such as " ", still yield a word.
        in_word = true;
      }
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  // The first word is dropped even when it was quoted, as a program path with blanks would be.
  if (!words.empty()) words.erase(words.begin());
  return words;
}

std::vector<std::string> CommandLineArguments(int argc, const char* const* argv) {
  if (const auto raw = platform::RawCommandLine()) return SplitCommandLine(*raw);
  // With argc 0 there is no program word to skip.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

Option RequestedOption(const std::vector<std::string>& arguments) {
  if (!platform::kTakesOptions || arguments.size() != 1) return Option::kNone;
  if (arguments[0] == "--help") return Option::kHelp;
  if (arguments[0] == "--version") return Option::kVersion;
  return Option::kNone;
}

}  // namespace qelm
