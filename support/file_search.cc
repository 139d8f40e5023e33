/*
 * Finds a file by name through directory lists held as ";"-separated ShortStrings. FindFile
 * searches the program's directory and PATH first, then the fixed directories with windir and
 * NWDOSCFG, and returns the name unchanged when neither list has it. The program's directory comes
 * from program_path, which InitProgramPath sets; while it is empty, DirPart gives the current
 * directory.
 */
#include "support/file_search.h"

#include "platform/platform.h"
#include "support/environment.h"
#include "support/path.h"

namespace qelm {
namespace {

ShortString program_path;

ShortString FirstSearchList() {
  return DirPart(ProgramPath()) + ";" + platform::SearchList(EnvValue("PATH"));
}

ShortString FallbackSearchList() {
  return ShortString("C:\\DOS;C:\\WINDOWS;C:\\NWDOS;") + EnvValue("windir") + ";" +
         EnvValue("NWDOSCFG") + ";C:\\NWCLIENT;C:\\OPENDOS";
}

}  // namespace

void InitProgramPath() { program_path = ExpandPath(platform::ProgramFilePath()); }

const ShortString& ProgramPath() { return program_path; }

ShortString SearchDirList(ShortString name, ShortString list) {
  // A name that exists as given is returned unexpanded; FindFile expands it.
  if (platform::Exists(name)) return name;
  name.Replace('/', '\\');
  list.Replace('/', '\\');
  const PathParts parts = SplitPath(name);
  const ShortString file_name = parts.name + parts.extension;
  std::size_t at = 0;
  do {
    while (at < list.size() && list[at] == ';') ++at;
    std::size_t end = list.view().find(';', at);
    if (end == std::string_view::npos) end = list.size();
    ShortString directory = list.Substr(at, end - at);
    at = end + 1;
    // An empty element leaves the name relative to the current directory.
    if (!directory.empty() && !directory.EndsWith("\\") && !directory.EndsWith(":")) {
      directory += '\\';
    }
    const ShortString candidate = directory + parts.directory + file_name;
    if (platform::Exists(candidate)) return ExpandPath(candidate);
  } while (at < list.size());
  return {};
}

FoundFile FindFile(const ShortString& name) {
  ShortString result = SearchDirList(name, FirstSearchList());
  if (result.empty()) result = SearchDirList(name, FallbackSearchList());
  if (result.empty()) return {false, name};
  return {true, ExpandPath(result)};
}

}  // namespace qelm
