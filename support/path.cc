/*
 * Resolves program-form paths into full paths held in ShortStrings and splits them into directory,
 * name and extension. ExpandPath gives the argument a root through MakeAbsolute (a drive, a
 * network share or the current directory). Normalized then resolves "." and ".." after that root,
 * and the last step decides whether a final "\" stays. Each intermediate value is a ShortString,
 * so each step works on text cut at 255 characters.
 */
#include "support/path.h"

#include "platform/platform.h"

namespace qelm {
namespace {

constexpr auto npos = std::string_view::npos;

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char UpperDriveLetter(char c) { return c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c; }

struct RootedPath {
  ShortString path;
  std::size_t root_length;
  bool network_share;
};

RootedPath WithDrive(ShortString p) {
  p[0] = UpperDriveLetter(p[0]);
  const ShortString current = platform::DriveCurrentDirectory(p[0]);
  // A bare drive stands for that drive's current directory as the platform reports it.
  if (p.size() == 2) {
    p = current;
  } else if (p[2] != '\\') {
    // Drive-relative: relative to that drive's own current directory.
    ShortString base = current;
    // The drive's own directory is used only when it lies on that drive; otherwise "E:x" becomes
    // "E:\x".
    if (!base.empty() && base[0] == p[0]) {
      if (base.EndsWith("\\")) base.PopBack();
    } else {
      base = ShortString() + p[0] + ":";
    }
    p = base + "\\" + p.Substr(2);
  }
  return {p, 3, false};
}

RootedPath OnNetwork(ShortString p) {
  const std::size_t server_end = p.view().find('\\', 2);
  if (server_end == npos) {
    // Two backslashes alone form a root of length 2; "\\SRV" gains a "\" and is a whole root, not
    // a share.
    if (p.size() == 2) return {p, 2, false};
    p += '\\';
    return {p, p.size(), false};
  }
  if (server_end + 1 == p.size()) return {p, p.size(), false};
  const std::size_t share_end = p.view().find('\\', server_end + 1);
  // With a share, the root runs through its "\" if there is one: "\\SRV\SHARE\A\..\B" has root
  // "\\SRV\SHARE\", and Normalized turns "A\..\B" into "B".
  const std::size_t root_length = share_end == npos ? p.size() : share_end + 1;
  return {p, root_length, true};
}

RootedPath MakeAbsolute(const ShortString& p) {
  if (p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == ':') return WithDrive(p);
  if (p.StartsWith("\\\\")) return OnNetwork(p);
  const ShortString current = platform::CurrentDirectory();
  if (p.StartsWith("\\")) return {ShortString() + current[0] + ":" + p, 3, false};
  if (current.size() == 3) return {current + p, 3, false};
  return {current + "\\" + p, 3, false};
}

// Removes the "." and ".." steps from what follows the root.
ShortString Normalized(ShortString d) {
  for (std::size_t at; (at = d.view().find("\\.\\")) != npos;) d.Erase(at, 2);
  // Each "\..\" takes the name before it along with it; at the start there is nothing above, so
  // ".." stops at the root.
  for (std::size_t at; (at = d.view().find("\\..\\")) != npos;) {
    const std::size_t previous = at == 0 ? npos : d.view().rfind('\\', at - 1);
    const std::size_t name_start = previous == npos ? 0 : previous + 1;
    d.Erase(name_start, at + 4 - name_start);
  }
  // A final ".." drops the last name: "a\b\.." becomes "a\", and ExpandPath removes that "\"
  // later.
  if (d.EndsWith("\\..") && d.view().find("\\..") == d.size() - 3) {
    const std::size_t name_start = d.size() > 3 ? d.view().rfind('\\', d.size() - 4) : npos;
    d.Truncate(name_start == npos ? 0 : name_start + 1);
  }
  if (d == ".") {
    d = "";
  } else if (d.EndsWith("\\.")) {
    d.Truncate(d.size() - 2);
  }
  while (d.StartsWith(".\\")) d.Erase(0, 2);
  while (d.StartsWith("..\\")) d.Erase(0, 3);
  if (d == "." || d == "..") d = "";
  return d;
}

}  // namespace

PathParts SplitPath(ShortString path) {
  path.Replace('/', '\\');
  PathParts parts;
  // Only the first character is kept as the drive, with everything up to the first ":" dropped.
  if (const std::size_t colon = path.view().find(':'); colon != npos) {
    parts.directory = ShortString() + path[0] + ":";
    path.Erase(0, colon + 1);
  }
  if (const std::size_t last_separator = path.view().rfind('\\'); last_separator != npos) {
    parts.directory += path.Substr(0, last_separator + 1);
    path.Erase(0, last_separator + 1);
  }
  const std::size_t dot = path.view().rfind('.');
  parts.name = path.Substr(0, dot);
  if (dot != npos) parts.extension = path.Substr(dot);
  return parts;
}

ShortString NamePart(const ShortString& path) { return SplitPath(path).name; }

ShortString ExtPart(const ShortString& path) { return SplitPath(path).extension; }

ShortString ExpandPath(const ShortString& path) {
  ShortString argument = path;
  argument.Replace('/', '\\');
  const RootedPath rooted = MakeAbsolute(argument);
  const ShortString root = rooted.path.Substr(0, rooted.root_length);
  const ShortString rest = Normalized(rooted.path.Substr(rooted.root_length));

  ShortString p = root;
  if (rest.empty()) {
    if (!p.EndsWith("\\")) p += '\\';
  } else {
    p += rest;
  }
  // A final "\" stays only where the argument had one, or on a drive root.
  if (p.EndsWith("\\") && !argument.empty() && !argument.EndsWith("\\") &&
      (p.size() > root.size() || (p.view() == root.view() && rooted.network_share))) {
    // For example, "\\SRV\SHARE" ends up with no "\", "C:\." keeps "C:\", and an empty argument
    // keeps the "\" after the current directory.
    p.PopBack();
  }
  return p;
}

ShortString DirPart(const ShortString& path) {
  const ShortString directory = SplitPath(ExpandPath(path)).directory;
  // Used when the split finds no directory.
  return directory.empty() ? platform::CurrentDirectory() : directory;
}

}  // namespace qelm
