#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/path_form.h"

namespace qelm::platform {

namespace posix {

namespace {

// A "\" in a name the system gives is a character like any other. In the
// program's form it stands as a NUL byte, which no name here can hold, so that
// the path routines do not take it for a separator; NativePath gives it back.
constexpr char kBackslashInName = '\0';

std::string WithBackslashesHeld(std::string_view native) {
  std::string held(native);
  std::replace(held.begin(), held.end(), '\\', kBackslashInName);
  return held;
}

}  // namespace

std::string RoutinePath(std::string_view native_path) {
  std::string path = native_path.starts_with('/') ? "C:" : "";
  path += WithBackslashesHeld(native_path);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

CName::CName(const ShortString& name) {
  std::memcpy(text_, name.data(), name.size());
  text_[name.size()] = '\0';
}

}  // namespace posix

std::string NativePath(std::string_view path) {
  std::string native(path.size() >= 2 && path[1] == ':' ? path.substr(2) : path);
  std::replace(native.begin(), native.end(), '\\', '/');
  std::replace(native.begin(), native.end(), posix::kBackslashInName, '\\');
  return native;
}

std::string CurrentDirectory() {
  char* native = getcwd(nullptr, 0);
  if (native == nullptr) return "C:\\";
  const std::string path = posix::RoutinePath(native);
  std::free(native);
  return path;
}

std::string DriveCurrentDirectory(char drive_letter) {
  if (drive_letter == 'C' || drive_letter == 'c') return CurrentDirectory();
  return {drive_letter, ':', '\\'};
}

bool Exists(std::string_view path) {
  struct stat status;
  return stat(NativePath(path).c_str(), &status) == 0;
}

std::string SearchList(std::string_view path_variable) {
  std::string list = posix::WithBackslashesHeld(path_variable);
  std::replace(list.begin(), list.end(), ':', ';');
  return list;
}

bool IsRefusedInName(char c) { return c == '/' || c == '\\'; }

bool NamesAreUtf8() { return false; }

// $XDG_CONFIG_HOME/qelm, or ~/.config/qelm where that is unset; a relative
// value counts as unset, as the XDG rules say.
std::string UserConfigDirectory() {
  std::string base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config != nullptr && config[0] == '/') {
    base = config;
  } else if (home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.config";
  } else {
    return {};
  }
  while (base.size() > 1 && base.ends_with('/')) base.pop_back();
  if (base != "/") base += '/';
  return posix::RoutinePath(base + "qelm");
}

bool OthersMayAccess(std::string_view path) {
  struct stat status;
  return stat(NativePath(path).c_str(), &status) == 0 &&
         (status.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0;
}

}  // namespace qelm::platform
