#include "runtime/file_search.h"

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "runtime/environment.h"
#include "runtime/path.h"

namespace qelm {
namespace {

ShortString program_path;

// The parts joined into a search list of at most 255 characters. An element
// the limit would cut is dropped rather than searched in part, where it could
// name another directory; the elements after it are not searched.
ShortString SearchListOf(std::initializer_list<std::string_view> parts) {
  std::string list;
  for (const std::string_view part : parts) list += part;
  if (list.size() <= ShortString::Capacity) return list;
  if (list[ShortString::Capacity] == ';') return list.substr(0, ShortString::Capacity);
  const std::size_t last_separator = list.rfind(';', ShortString::Capacity - 1);
  return list.substr(0, last_separator == std::string::npos ? 0 : last_separator);
}

ShortString FirstSearchList() {
  return SearchListOf({DirPart(ProgramPath()), ";", platform::SearchList(EnvValue("PATH"))});
}

ShortString FallbackSearchList() {
  return SearchListOf({"C:\\DOS;C:\\WINDOWS;C:\\NWDOS;", EnvValue("windir"), ";",
                       EnvValue("NWDOSCFG"), ";C:\\NWCLIENT;C:\\OPENDOS"});
}

// Searched after all others, so that a key file found there changes no key
// found before.
ShortString ConfigSearchList() { return SearchListOf({platform::UserConfigDirectory()}); }

}  // namespace

void InitProgramPath(std::string_view invoked_as) {
  const std::string path = platform::ProgramFilePath(invoked_as);
  const std::optional<std::string> full = path.empty() ? std::nullopt : FullPath(path);
  if (full && full->size() <= ShortString::Capacity) program_path = *full;
}

const ShortString& ProgramPath() { return program_path; }

std::string SearchDirList(ShortString name, ShortString list) {
  // A name is found only where its full path fits: a cut one would name
  // another file.
  if (platform::Exists(name) && FullPath(name)) return std::string(name.view());
  name.Replace('/', '\\');
  list.Replace('/', '\\');
  const PathParts parts = SplitPath(name);
  std::size_t at = 0;
  do {
    while (at < list.size() && list[at] == ';') ++at;
    std::size_t end = list.view().find(';', at);
    if (end == std::string_view::npos) end = list.size();
    std::string candidate(list.view().substr(at, end - at));
    at = end + 1;
    if (!candidate.empty() && !candidate.ends_with('\\') && !candidate.ends_with(':')) {
      candidate += '\\';
    }
    candidate += parts.directory.view();
    candidate += parts.name.view();
    candidate += parts.extension.view();
    const std::optional<std::string> full = FullPath(candidate);
    if (full && platform::Exists(*full)) return *full;
  } while (at < list.size());
  return {};
}

FoundFile FindFile(const ShortString& name) {
  std::string result = SearchDirList(name, FirstSearchList());
  if (result.empty()) result = SearchDirList(name, FallbackSearchList());
  if (result.empty()) result = SearchDirList(name, ConfigSearchList());
  const std::optional<std::string> path = result.empty() ? std::nullopt : FullPath(result);
  if (!path) return {false, std::string(name.view())};
  return {true, *path};
}

}  // namespace qelm
