#ifndef QELM_TESTS_TESTED_PROGRAMS_H_
#define QELM_TESTS_TESTED_PROGRAMS_H_

#include <ostream>
#include <string>
#include <vector>

#include "tests/program_run.h"

namespace qelm::testing {

// A build's program as a test runs it: the x86-64 build's own, or another
// processor's under its emulator.
struct TestedProgram {
  std::string build;                 // the processor, as Debian names it
  std::vector<std::string> command;  // the emulator and its options, if any, then the program

  // A run of the program with `arguments` in `directory`, with an empty
  // environment.
  RunOptions Options(const std::vector<std::string>& arguments,
                     const std::filesystem::path& directory) const;
};

inline void PrintTo(const TestedProgram& program, std::ostream* out) {
  *out << "the " << program.build << " program";
}

// The x86-64 build's program, which the build of the tests made.
TestedProgram HostProgram();

// The programs this test binary runs on every build: the x86-64 build's in its
// own tests, the cross builds' in the cross tests.
std::vector<TestedProgram> TestedPrograms();

}  // namespace qelm::testing

#endif  // QELM_TESTS_TESTED_PROGRAMS_H_
