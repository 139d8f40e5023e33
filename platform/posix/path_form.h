#ifndef QELM_PLATFORM_POSIX_PATH_FORM_H_
#define QELM_PLATFORM_POSIX_PATH_FORM_H_

#include <string>
#include <string_view>

#include "text/short_string.h"

namespace qelm::platform::posix {

// The POSIX file system is drive C: to the rest of the program: /home/u is
// C:\home\u, and X:\a\b is /a/b whatever the letter.
std::string RoutinePath(std::string_view native_path);

// A name as the system calls take it: NUL-terminated, so that it ends at its
// first NUL byte.
class CName final {
 public:
  explicit CName(const ShortString& name);
  const char* get() const { return text_; }

 private:
  char text_[ShortString::Capacity + 1];
};

}  // namespace qelm::platform::posix

#endif  // QELM_PLATFORM_POSIX_PATH_FORM_H_
