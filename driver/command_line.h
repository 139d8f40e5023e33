#ifndef QELM_DRIVER_COMMAND_LINE_H_
#define QELM_DRIVER_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace qelm {

// The arguments of a raw command line, without its first word (the program as
// invoked). Blanks and control characters separate arguments outside quotes;
// "..." and '...' quote, and a doubled quote character is dropped. Arguments
// are kept whole, so that one too long for a name can be refused, not cut.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

// The program's arguments: the platform's raw command line split as above
// where it has one, else the argument vector as it stands.
std::vector<std::string> CommandLineArguments(int argc, const char* const* argv);

// What a command line asks for besides a file, where the platform takes options.
enum class Option { kNone, kHelp, kVersion };
Option RequestedOption(const std::vector<std::string>& arguments);

}  // namespace qelm

#endif  // QELM_DRIVER_COMMAND_LINE_H_
