#include <sched.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/posix/path_form.h"
#include "platform/posix/program_file.h"

extern char** environ;
// The linker's name for the first byte of the program's image.
extern "C" const char __executable_start[];

namespace qelm::platform {

// A program file's whole name is its name: "my.tool" has no extension to leave
// out.
const bool kProgramNameHasExtension = false;

std::optional<std::string_view> RawCommandLine() { return std::nullopt; }

const bool kTakesOptions = true;

std::string ProgramFilePath(std::string_view invoked_as) {
  const char* search_path = std::getenv("PATH");
  // Without a PATH, execvp looks in /bin and /usr/bin.
  const std::string native = posix::ProgramFile(
      "/proc/self/exe", invoked_as, search_path != nullptr ? search_path : "/bin:/usr/bin");
  return native.empty() ? native : posix::RoutinePath(native);
}

std::uintptr_t ProgramLoadAddress() {
  return reinterpret_cast<std::uintptr_t>(__executable_start);
}

std::optional<std::string_view> EnvironmentEntry(std::size_t index) {
  for (std::size_t i = 0; environ[i] != nullptr; ++i) {
    if (i == index) return environ[i];
  }
  return std::nullopt;
}

// Those of the affinity mask, so that a run started with fewer processors
// (taskset, a container's cpuset) keeps to them.
int ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(CPU_COUNT(&set), 1);
}

namespace {

tm LocalNow(long* microseconds = nullptr) {
  timeval now = {};
  gettimeofday(&now, nullptr);
  if (microseconds != nullptr) *microseconds = now.tv_usec;
  tm local = {};
  localtime_r(&now.tv_sec, &local);
  return local;
}

}  // namespace

LocalDate ReadLocalDate() {
  const tm local = LocalNow();
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

LocalTime ReadLocalTime() {
  long microseconds = 0;
  const tm local = LocalNow(&microseconds);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(microseconds / 10000)};
}

}  // namespace qelm::platform
