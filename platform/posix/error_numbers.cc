#include "platform/posix/error_numbers.h"

#include <cerrno>

namespace qelm::platform::posix {
namespace {

struct Mapping {
  int errno_value;
  unsigned windows_code;
};

// errno values and the Windows error codes of the same failures.
constexpr Mapping kMappings[] = {
    {ENOENT, 2},         // ERROR_FILE_NOT_FOUND
    {ENOTDIR, 3},        // ERROR_PATH_NOT_FOUND
    {EMFILE, 4},         // ERROR_TOO_MANY_OPEN_FILES
    {ENFILE, 4},
    {EACCES, 5},         // ERROR_ACCESS_DENIED
    {EPERM, 5},
    {EISDIR, 5},
    {EBADF, 6},          // ERROR_INVALID_HANDLE
    {ENOMEM, 8},         // ERROR_NOT_ENOUGH_MEMORY
    {EXDEV, 17},         // ERROR_NOT_SAME_DEVICE
    {EROFS, 19},         // ERROR_WRITE_PROTECT
    {ENXIO, 21},         // ERROR_NOT_READY
    {ENODEV, 21},
    {EIO, 31},           // ERROR_GEN_FAILURE
    {EBUSY, 32},         // ERROR_SHARING_VIOLATION
    {ETXTBSY, 32},
    {EAGAIN, 33},        // ERROR_LOCK_VIOLATION
    {EEXIST, 80},        // ERROR_FILE_EXISTS
    {EINVAL, 87},        // ERROR_INVALID_PARAMETER
    {ENOSPC, 112},       // ERROR_DISK_FULL
    {EDQUOT, 112},
    {ENAMETOOLONG, 206}, // ERROR_FILENAME_EXCED_RANGE
    {EFBIG, 223},        // ERROR_FILE_TOO_LARGE
    {ELOOP, 3},          // a loop of links leads nowhere: ERROR_PATH_NOT_FOUND
};

constexpr unsigned kGeneralFailure = 31;  // ERROR_GEN_FAILURE

}  // namespace

IoError IoErrorFromErrno(int errno_value) {
  for (const Mapping& mapping : kMappings) {
    if (mapping.errno_value == errno_value) return IoErrorFromWindowsCode(mapping.windows_code);
  }
  return IoErrorFromWindowsCode(kGeneralFailure);
}

}  // namespace qelm::platform::posix
