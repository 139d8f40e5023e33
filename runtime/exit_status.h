#ifndef QELM_RUNTIME_EXIT_STATUS_H_
#define QELM_RUNTIME_EXIT_STATUS_H_

#include "platform/platform.h"

namespace qelm {

// Every way a run ends, with the exit code it gives; the manual's table of
// exit codes lists the same.
enum class ExitStatus : int {
  kSuccess = 0,
  // The usage text for a command line without one file.
  kUsage = 1,
  // No usable key: an empty pass phrase, or typed pass phrases that differ.
  kNothingDone = 1,
  // The check bytes do not match: Windows' code for a wrong password.
  kWrongKey = 86,
  kInputChanged = 101,
  // Windows' code for a file too large.
  kFileTooLarge = 223,
  // Damaged, or of another version.
  kUnreadableFile = 254,
};

// A file operation that failed ends the run with its error number.
constexpr ExitStatus IoFailure(platform::IoError error) { return static_cast<ExitStatus>(error); }
// Opening the input or creating the output: the error number's low byte.
constexpr ExitStatus OpenFailure(platform::IoError error) {
  return static_cast<ExitStatus>(error % 256);
}

constexpr int ExitCode(ExitStatus status) { return static_cast<int>(status); }

}  // namespace qelm

#endif  // QELM_RUNTIME_EXIT_STATUS_H_
