// The path routines over any string of up to 255 bytes. Their results are
// short strings, at most 255 characters by their type; what is checked here is
// that nothing else is lost or changed on the way.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/invariant.h"
#include "runtime/path.h"

namespace {

using qelm::ShortString;
using qelm::fuzz::Check;

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// The path with "/" as "\" and, where it names a drive, everything between its
// first character and its first ":" dropped: what SplitPath divides.
std::string Divided(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  const std::size_t colon = path.find(':');
  if (colon == std::string::npos) return path;
  return path.substr(0, 1) + ":" + path.substr(colon + 1);
}

void CheckSplit(const ShortString& path) {
  const qelm::PathParts parts = qelm::SplitPath(path);
  const std::string joined = std::string(parts.directory.view()) + std::string(parts.name.view()) +
                             std::string(parts.extension.view());
  const std::string divided = Divided(std::string(path.view()));
  // ":" first makes the drive prefix one character longer than what it
  // replaces; the directory part is then cut at 255 characters.
  Check(divided.starts_with(joined) &&
            joined.size() >= std::min(divided.size(), ShortString::Capacity),
        "the parts make up the path", path);
  Check(!parts.name.Contains('\\'), "the name holds no directory", path);
  Check(parts.extension.empty() ||
            (parts.extension[0] == '.' && parts.extension.view().rfind('.') == 0 &&
             !parts.extension.Contains('\\')),
        "the extension is one dot and what follows it", path);
}

// The length of a full path's root: "C:\", or "\\server\share\".
std::size_t RootLength(const ShortString& full) {
  if (!full.StartsWith("\\\\")) return 3;
  const std::size_t server_end = full.view().find('\\', 2);
  if (server_end == std::string_view::npos) return full.size();
  const std::size_t share_end = full.view().find('\\', server_end + 1);
  return share_end == std::string_view::npos ? full.size() : share_end + 1;
}

void CheckExpand(const ShortString& path) {
  const ShortString full = qelm::ExpandPath(path);
  Check(full.StartsWith("\\\\") ||
            (full.size() >= 3 && IsUpperLetter(full[0]) && full.view().substr(1, 2) == ":\\"),
        "a full path starts at a drive root or a network name", path);
  Check(!full.Contains('/'), "a full path has only \"\\\" between directories", path);
  // The rule for a final "\.." looks for an earlier "\.." before the leading
  // "." and ".." steps are dropped, and one of those can hold it: "\..\...\.."
  // expands to "C:\...\..", whose only "\.." after the root is final, so that
  // it expands further to "C:\". Only such full paths are not fixed points.
  // A full path longer than 255 characters comes back cut; only those that
  // fit are checked. FullPath gives it whole where the system's form fits.
  const std::optional<std::string> whole = qelm::FullPath(path);
  Check(!whole || std::string_view(*whole).substr(0, ShortString::Capacity) == full.view(),
        "the full path is the expanded path uncut", path);
  const std::string_view rest = full.view().substr(RootLength(full));
  const bool lone_final_up = rest.ends_with("\\..") && rest.find("\\..") == rest.size() - 3;
  const bool fits = whole && whole->size() <= ShortString::Capacity;
  Check(!fits || lone_final_up || qelm::ExpandPath(full) == full, "a full path expands to itself",
        path);

  // A ":" past the drive letter counts as a drive in SplitPath; where there is
  // none, the directory of a full path is the start of that path.
  if (full.view().find(':', 2) == std::string_view::npos) {
    const ShortString directory = qelm::DirPart(path);
    Check(full.StartsWith(directory) && directory.EndsWith("\\"),
          "the directory part is the start of the full path", path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > ShortString::Capacity) return -1;
  const ShortString path(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckSplit(path);
  CheckExpand(path);
  return 0;
}
