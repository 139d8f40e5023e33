#ifndef QELM_RUNTIME_RUN_END_H_
#define QELM_RUNTIME_RUN_END_H_

#include <string_view>

#include "platform/platform.h"

namespace qelm {

// Ends the run with an exit code. It is thrown rather than exiting on the spot
// so that what the run holds (an unfinished output file) is released on the way
// out; the program's entry catches it and returns the code.
struct RunEnded {
  int exit_code;
};

[[noreturn]] void EndRun(int exit_code);

// Writes the run-time I/O error report to standard output, on a line of its
// own: "Runtime error N at 0x…" with the failing call's offset within the
// program, where the failing operation happened, and ends the run with N.
[[noreturn]] void FailIo(platform::IoError error, std::string_view operation);

}  // namespace qelm

#endif  // QELM_RUNTIME_RUN_END_H_
