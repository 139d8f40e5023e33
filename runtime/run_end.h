#ifndef QELM_RUNTIME_RUN_END_H_
#define QELM_RUNTIME_RUN_END_H_

#include <initializer_list>
#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "runtime/exit_status.h"

namespace qelm {

// Ends the run. It is thrown rather than exiting on the spot so that what the
// run holds (an unfinished output file) is released on the way out; the
// program's entry catches it and returns the exit code.
struct RunEnded {
  ExitStatus status;
};

// Why a file failed the run, for standard error where the platform's programs
// say so (platform::ReportFailureReason).
struct FailureReason {
  std::string_view name;
  std::string_view reason;
};

// Writes `lines` as console lines ("" ends a line begun, or leaves an empty
// one), then `reason`, and ends the run with `status`.
[[noreturn]] void EndRun(ExitStatus status, std::initializer_list<std::string_view> lines = {},
                         std::optional<FailureReason> reason = std::nullopt);

// Writes the run-time I/O error report to standard output, on a line of its
// own: "Runtime error N at 0x…" with the failing call's offset within the
// program, where the failing operation happened, and ends the run with N.
[[noreturn]] void FailIo(platform::IoError error, std::string_view operation);

}  // namespace qelm

#endif  // QELM_RUNTIME_RUN_END_H_
