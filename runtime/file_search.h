#ifndef QELM_RUNTIME_FILE_SEARCH_H_
#define QELM_RUNTIME_FILE_SEARCH_H_

#include <string>
#include <string_view>

#include "text/short_string.h"

namespace qelm {

// Records the running program file's full path; called once at start-up with
// the program as it was invoked. It stays empty when the program cannot find
// its own file or its full path in the program's form would pass 255 characters.
void InitProgramPath(std::string_view invoked_as);
const ShortString& ProgramPath();

// `name` itself when it exists, else the full path of its first match in the
// directories of `list` (separated by ";"), else empty. A place where the full
// path would pass 255 characters has no match.
std::string SearchDirList(ShortString name, ShortString list);

struct FoundFile {
  bool found;
  std::string path;  // the full path when found, the name unchanged when not
};

// Looks for `name` in the current directory, the program's directory and the
// PATH, only then in the fixed fallback directories, and last in the user's
// configuration directory for the program.
FoundFile FindFile(const ShortString& name);

}  // namespace qelm

#endif  // QELM_RUNTIME_FILE_SEARCH_H_
