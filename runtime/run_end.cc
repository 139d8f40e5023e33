#include "runtime/run_end.h"

#include <cstdint>
#include <cstdio>

namespace qelm {

void EndRun(ExitStatus status, std::initializer_list<std::string_view> lines,
            std::optional<FailureReason> reason) {
  for (const std::string_view line : lines) platform::ConsoleWriteLine({line});
  if (reason) platform::ReportFailureReason(reason->name, reason->reason);
  throw RunEnded{status};
}

// Not inlined, so that its return address names the failing call site. The
// location is that address within the program, the same from run to run
// wherever the program was loaded.
[[gnu::noinline]] void FailIo(platform::IoError error, std::string_view operation) {
  const auto location = static_cast<std::uint32_t>(
      reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) -
      platform::ProgramLoadAddress());
  if (platform::CursorColumn() != 0) platform::ConsoleEndLine();
  char first_line[64];
  std::snprintf(first_line, sizeof first_line, "Runtime error %u at 0x%08X", unsigned{error},
                unsigned{location});
  for (const std::string_view part :
       {std::string_view(first_line), platform::kLineEnd, std::string_view("  while "), operation,
        platform::kLineEnd, platform::kLineEnd}) {
    platform::StandardOutputWrite(part);
  }
  EndRun(IoFailure(error));
}

}  // namespace qelm
