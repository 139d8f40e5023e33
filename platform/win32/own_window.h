#ifndef QELM_PLATFORM_WIN32_OWN_WINDOW_H_
#define QELM_PLATFORM_WIN32_OWN_WINDOW_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace qelm::platform::win32 {

// What tells a run started from Explorer from one started in a console.
struct RunFacts {
  // The file name of the program that started this one; empty when it cannot
  // be told.
  std::string parent_program;
  // The processes attached to the console, this one included; 0 when unknown.
  std::size_t console_processes = 0;
  // Whether standard input is the console, where a key can be waited for.
  bool input_is_console = false;
};

// Explorer starts a console program in a console window of its own: it is the
// parent, and the console holds this process alone. A command interpreter, a
// script or `start` is a parent of another name or shares its console.
bool HasWindowOfItsOwn(const RunFacts& facts);

// The directory, with its final "\", of a file named by a full path, as
// Explorer passes it; empty for a path relative to a current directory, which
// would name another file once the directory changes.
std::string_view DirectoryToEnter(std::string_view path);

// The facts of this run.
RunFacts ThisRun();

}  // namespace qelm::platform::win32

#endif  // QELM_PLATFORM_WIN32_OWN_WINDOW_H_
