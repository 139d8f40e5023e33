#ifndef QELM_PLATFORM_POSIX_PROGRAM_FILE_H_
#define QELM_PLATFORM_POSIX_PROGRAM_FILE_H_

#include <string>
#include <string_view>

namespace qelm::platform::posix {

// The running program's file as a native full path with its links resolved:
// where `self_link` points, else, where that link cannot be read (no /proc),
// what `invoked_as` names: a name with a "/" as it stands, else the first
// executable file of that name along `search_path` (":"-separated, an empty
// element standing for the current directory), as the shell found it. Empty
// when none of these leads to a file.
std::string ProgramFile(const char* self_link, std::string_view invoked_as,
                        std::string_view search_path);

}  // namespace qelm::platform::posix

#endif  // QELM_PLATFORM_POSIX_PROGRAM_FILE_H_
