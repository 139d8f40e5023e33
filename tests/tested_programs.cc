/*
 * Turns a tested program into the options of a run: the command's first entry is what runs, and
 * its remaining entries come before the test's own arguments.
 */
#include "tests/tested_programs.h"

namespace qelm::testing {

TestedProgram HostProgram() { return {"amd64", {BuiltProgram().string()}}; }

RunOptions TestedProgram::Options(const std::vector<std::string>& arguments,
                                  const std::filesystem::path& directory) const {
  RunOptions options;
  // The command must not be empty.
  options.program = command.front();
  options.arguments.assign(command.begin() + 1, command.end());
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.directory = directory;
  return options;
}

}  // namespace qelm::testing
