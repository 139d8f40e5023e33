#include "tests/tested_programs.h"

namespace qelm::testing {

std::vector<TestedProgram> TestedPrograms() { return {{"amd64", {BuiltProgram().string()}}}; }

}  // namespace qelm::testing
