/*
 * Turns each cross build from cross_builds.inc into a program to test: the build's emulator
 * command, followed by the qelm program in its build tree.
 */
#include "tests/cross_builds.h"

#include "tests/tested_programs.h"

namespace qelm::testing {

std::vector<CrossBuild> CrossBuilds() {
  return {
#include "cross_builds.inc"
  };
}

std::vector<TestedProgram> TestedPrograms() {
  std::vector<TestedProgram> programs;
  for (const CrossBuild& build : CrossBuilds()) {
    TestedProgram program = {build.architecture, build.emulator};
    program.command.push_back(build.Program().string());
    programs.push_back(program);
  }
  return programs;
}

}  // namespace qelm::testing
