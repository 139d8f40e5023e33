#include "platform/secret_memory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cstring>

#include "platform/posix/interrupts.h"

namespace qelm::platform {

void KeepMemoryPrivate() {
#ifdef __linux__
  // A process that is not dumpable leaves no core whatever the core pattern
  // (a pipe to a collector included), and only a privileged user may trace it
  // or read its /proc/PID/mem.
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
  // Where that call is missing, this alone keeps the core out. The hard limit
  // too, so that nothing in the process raises it again.
  const rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
}

void Wipe(void* bytes, std::size_t count) { explicit_bzero(bytes, count); }

// Beyond RLIMIT_MEMLOCK the pages may be swapped: nothing the user can mend in
// this run, so nothing is said.
void LockSecret(void* bytes, std::size_t count) { mlock(bytes, count); }

void HoldSecret(void* bytes, std::size_t count) {
  LockSecret(bytes, count);
  posix::WipeOnInterrupt(bytes, count);
}

void ReleaseSecret(void* bytes, std::size_t count) {
  posix::WipeOnInterrupt(bytes, 0);
  Wipe(bytes, count);
}

}  // namespace qelm::platform
