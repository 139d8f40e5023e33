/*
 * Builds the list of tested programs from HostProgram() alone.
 */
#include "tests/tested_programs.h"

namespace qelm::testing {

std::vector<TestedProgram> TestedPrograms() { return {HostProgram()}; }

}  // namespace qelm::testing
