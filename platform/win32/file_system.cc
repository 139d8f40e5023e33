#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/file_name.h"

namespace qelm::platform {

// Paths are already in the program's form: nothing to translate.
ShortString NativePath(const ShortString& path) { return path; }

ShortString SearchList(std::string_view path_variable) { return path_variable; }

ShortString CurrentDirectory() {
  char path[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryA(sizeof path, path);
  if (length == 0 || length >= sizeof path) return "C:\\";
  return std::string_view(path, length);
}

ShortString DriveCurrentDirectory(char drive_letter) {
  const ShortString root = ShortString() + drive_letter + ":\\";
  // "X:" alone names the drive's current directory, which the system keeps
  // for each drive.
  const char relative[] = {drive_letter, ':', '\0'};
  char path[MAX_PATH + 1];
  DWORD length = GetFullPathNameA(relative, sizeof path, path, nullptr);
  if (length == 0 || length >= sizeof path) return root;
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return root;
  // Given as the current directory is: without a final "" but for a root.
  if (length > root.size() && path[length - 1] == '\\') --length;
  return std::string_view(path, length);
}

bool Exists(const ShortString& path) {
  return GetFileAttributesA(win32::FileName(path).get()) != INVALID_FILE_ATTRIBUTES;
}

bool IsPathCharacter(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace qelm::platform
