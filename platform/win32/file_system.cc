#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/file_name.h"

namespace qelm::platform {
namespace {

// The longest path the system calls hand back.
constexpr DWORD kLongestPath = 32768;

}  // namespace

// Paths are already in the program's form: nothing to translate.
std::string NativePath(std::string_view path) { return std::string(path); }

std::string SearchList(std::string_view path_variable) { return std::string(path_variable); }

std::string CurrentDirectory() {
  char path[kLongestPath];
  const DWORD length = GetCurrentDirectoryA(sizeof path, path);
  if (length == 0 || length >= sizeof path) return "C:\\";
  return std::string(path, length);
}

std::string DriveCurrentDirectory(char drive_letter) {
  const std::string root = {drive_letter, ':', '\\'};
  // "X:" alone names the drive's current directory, which the system keeps
  // for each drive.
  const char relative[] = {drive_letter, ':', '\0'};
  char path[kLongestPath];
  DWORD length = GetFullPathNameA(relative, sizeof path, path, nullptr);
  if (length == 0 || length >= sizeof path) return root;
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return root;
  // Given as the current directory is: without a final "" but for a root.
  if (length > root.size() && path[length - 1] == '\\') --length;
  return std::string(path, length);
}

bool Exists(std::string_view path) {
  return GetFileAttributesA(win32::FileName(path).get()) != INVALID_FILE_ATTRIBUTES;
}

bool IsRefusedInName(char c) {
  return c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
         c == '>' || c == '|';
}

// Where the manifest is honoured, the program's code page, and so every name
// it gives the system, is UTF-8; older systems take names in their ANSI code
// page.
bool NamesAreUtf8() { return GetACP() == CP_UTF8; }

// The key file search keeps to the places every Windows version of the
// program has used, and access lists are not judged.
std::string UserConfigDirectory() { return {}; }

bool OthersMayAccess(std::string_view /*path*/) { return false; }

}  // namespace qelm::platform
