#ifndef QELM_PLATFORM_WIN32_FILE_NAME_H_
#define QELM_PLATFORM_WIN32_FILE_NAME_H_

#include <windows.h>

#include <cstring>

#include "platform/platform.h"
#include "text/short_string.h"

namespace qelm::platform::win32 {

// A name as the system calls take it: NUL-terminated, so that it ends at its
// first NUL byte.
class FileName final {
 public:
  explicit FileName(const ShortString& name) {
    std::memcpy(text_, name.data(), name.size());
    text_[name.size()] = '\0';
  }
  const char* get() const { return text_; }

 private:
  char text_[ShortString::Capacity + 1];
};

// The program's error number for the failure of the last system call.
inline IoError LastIoError() { return IoErrorFromWindowsCode(GetLastError()); }

}  // namespace qelm::platform::win32

#endif  // QELM_PLATFORM_WIN32_FILE_NAME_H_
