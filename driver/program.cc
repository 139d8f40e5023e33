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

ExitStatus Run(int argc, const char* const* argv) {
  platform::KeepMemoryPrivate();
  platform::SetUpConsole();
  InitProgramPath(argc > 0 ? argv[0] : "");
  if (platform::CursorColumn() != 0) platform::ConsoleEndLine();

  const std::vector<std::string> arguments = CommandLineArguments(argc, argv);
  const Option option = RequestedOption(arguments);
  WriteTitleLine();
  if (option == Option::kVersion) {
    WriteVersion();
    return ExitStatus::kSuccess;
  }
  platform::ConsoleWriteLine({""});
  if (option == Option::kHelp) {
    WriteHelp();
    return ExitStatus::kSuccess;
  }
  if (arguments.size() != 1) {
    WriteUsage();
    return ExitStatus::kUsage;
  }
  platform::EnterDirectoryOfInput(arguments[0]);
  ExitStatus status = ExitStatus::kSuccess;
  try {
    RunSequence(arguments[0]);
  } catch (const RunEnded& end) {
    platform::ConsoleFlush();
    status = end.status;
  }
  // The run's own buffers are wiped; what is left of the key is in the copies
  // the compiler made in the frames the run has left.
  platform::WipeStackBelow();
  return status;
}

}  // namespace

int RunProgram(int argc, const char* const* argv) {
  const ExitStatus status = Run(argc, argv);
  platform::HoldWindowUntilKey("Press any key to close this window.");
  return ExitCode(status);
}

}  // namespace qelm
