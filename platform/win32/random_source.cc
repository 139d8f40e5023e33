/*
 * Fills a buffer from the system-preferred BCrypt generator in pieces of at most 2^20 bytes, so
 * that each count fits the ULONG the call takes. A piece that fails ends the call with a
 * general-failure error, and the bytes filled before it are kept.
 */
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

#include "platform/platform.h"

namespace qelm::platform {

IoError RandomBytes(void* buffer, std::size_t count) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const auto part = static_cast<ULONG>(std::min<std::size_t>(count, 1u << 20));
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
      return IoErrorFromWindowsCode(ERROR_GEN_FAILURE);
    }
    bytes += part;
    count -= part;
  }
  return kNoError;
}

}  // namespace qelm::platform
