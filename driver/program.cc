#include "driver/program.h"

#include "driver/command_line.h"
#include "driver/run_sequence.h"
#include "driver/usage.h"
#include "platform/platform.h"
#include "platform/secret_memory.h"
#include "runtime/file_search.h"
#include "runtime/run_end.h"

namespace qelm {
namespace {

int Run(int argc, const char* const* argv) {
  platform::KeepMemoryPrivate();
  platform::SetUpConsole();
  InitProgramPath(argc > 0 ? argv[0] : "");
  if (platform::CursorColumn() != 0) platform::ConsoleEndLine();

  const std::vector<std::string> arguments = CommandLineArguments(argc, argv);
  const Option option = RequestedOption(arguments);
  WriteTitleLine();
  if (option == Option::kVersion) {
    WriteVersion();
    return 0;
  }
  platform::ConsoleEndLine();
  if (option == Option::kHelp) {
    WriteHelp();
    return 0;
  }
  if (arguments.size() != 1) {
    WriteUsage();
    return 1;
  }
  platform::EnterDirectoryOfInput(arguments[0]);
  int exit_code = 0;
  try {
    RunSequence(arguments[0]);
  } catch (const RunEnded& end) {
    platform::ConsoleFlush();
    exit_code = end.exit_code;
  }
  // The run's own buffers are wiped; what is left of the key is in the copies
  // the compiler made in the frames the run has left.
  platform::WipeStackBelow();
  return exit_code;
}

}  // namespace

int RunProgram(int argc, const char* const* argv) {
  const int exit_code = Run(argc, argv);
  platform::HoldWindowUntilKey("Press any key to close this window.");
  return exit_code;
}

}  // namespace qelm
