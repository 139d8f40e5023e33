#ifndef QELM_PLATFORM_POSIX_ERROR_NUMBERS_H_
#define QELM_PLATFORM_POSIX_ERROR_NUMBERS_H_

#include "platform/platform.h"

namespace qelm::platform::posix {

// The program's I/O error number for an errno value.
IoError IoErrorFromErrno(int errno_value);

}  // namespace qelm::platform::posix

#endif  // QELM_PLATFORM_POSIX_ERROR_NUMBERS_H_
