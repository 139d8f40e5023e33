/*
 * Fills the buffer from getrandom, calling again for what is left after a short read and after
 * EINTR; any other error stops it and is turned into an IoError.
 */
#include <sys/random.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/error_numbers.h"

namespace qelm::platform {

IoError RandomBytes(void* buffer, std::size_t count) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got = getrandom(bytes + filled, count - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return posix::IoErrorFromErrno(errno);
    filled += static_cast<std::size_t>(got);
  }
  return kNoError;
}

}  // namespace qelm::platform
