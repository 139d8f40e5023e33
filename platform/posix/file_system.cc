#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/posix/path_form.h"

namespace qelm::platform {

namespace posix {

ShortString RoutinePath(std::string_view native_path) {
  ShortString path = native_path.starts_with('/') ? ShortString("C:") + native_path
                                                  : ShortString(native_path);
  path.Replace('/', '\\');
  return path;
}

CName::CName(const ShortString& name) {
  std::memcpy(text_, name.data(), name.size());
  text_[name.size()] = '\0';
}

}  // namespace posix

ShortString NativePath(const ShortString& path) {
  ShortString native = path;
  if (native.size() >= 2 && native[1] == ':') native.Erase(0, 2);
  native.Replace('\\', '/');
  return native;
}

ShortString CurrentDirectory() {
  char native[4096];
  if (getcwd(native, sizeof native) == nullptr) return "C:\\";
  return posix::RoutinePath(native);
}

ShortString DriveCurrentDirectory(char drive_letter) {
  if (drive_letter == 'C' || drive_letter == 'c') return CurrentDirectory();
  return ShortString() + drive_letter + ":\\";
}

bool Exists(const ShortString& path) {
  struct stat status;
  return stat(posix::CName(NativePath(path)).get(), &status) == 0;
}

ShortString SearchList(std::string_view path_variable) {
  ShortString list = path_variable;
  list.Replace(':', ';');
  return list;
}

bool IsPathCharacter(char c) { return c == '/' || c == '\\'; }

}  // namespace qelm::platform
