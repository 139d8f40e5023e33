#include <sys/random.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/error_numbers.h"
#include "support/run_end.h"

namespace qelm::platform {

void RandomBytes(void* buffer, std::size_t count) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got = getrandom(bytes + filled, count - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    // Going on without them would let two runs share an IV unnoticed.
    if (got < 0) FailIo(posix::IoErrorFromErrno(errno), "reading the random source");
    filled += static_cast<std::size_t>(got);
  }
}

}  // namespace qelm::platform
