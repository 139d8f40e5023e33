#ifndef QELM_RUNTIME_PATH_H_
#define QELM_RUNTIME_PATH_H_

#include <optional>
#include <string>
#include <string_view>

#include "text/short_string.h"

namespace qelm {

// Paths in the program's own form: "\" separates directories ("/" is taken as
// "\"), a letter and ":" name a drive, "\\server\share" a network share.

struct PathParts {
  ShortString directory;  // with its final "\"
  ShortString name;
  ShortString extension;  // from the last dot of the file name, dot included
};

// Of a path of any length; only the directory is cut at 255 characters.
PathParts SplitPath(std::string_view path);
ShortString NamePart(const ShortString& path);
ShortString ExtPart(const ShortString& path);

// The full path, with "." and ".." resolved; the letter case stays, but for an
// upper-case drive letter. Cut at 255 characters like every ShortString.
ShortString ExpandPath(const ShortString& path);

// The full path as ExpandPath gives it, of a path of any length; nothing when
// it would pass 255 characters as the system spells it, where a cut one would
// name another file. The program's form may be longer than that.
std::optional<std::string> FullPath(std::string_view path);

// The directory of the full path, with its final "\"; the current directory
// (without one) when the path names none.
ShortString DirPart(const ShortString& path);

}  // namespace qelm

#endif  // QELM_RUNTIME_PATH_H_
