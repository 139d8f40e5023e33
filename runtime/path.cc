/*
 * Turns paths in the program's form into full paths and splits them into directory, name and
 * extension. Expanded does the work: MakeAbsolute gives each path a root from its drive
 * (WithDrive), its network share (OnNetwork) or the current directory. Normalized then resolves
 * "." and ".." in what follows that root, and the join decides whether a final "\" stays.
 * ExpandPath cuts the result to a ShortString, while FullPath keeps it whole and returns nothing
 * when its native spelling passes ShortString::Capacity.
 */
#include "runtime/path.h"

#include <algorithm>
#include <string>

#include "platform/platform.h"

namespace qelm {
namespace {

constexpr auto npos = std::string_view::npos;

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Called only on characters IsDriveLetter accepted, so anything from 'a' up is a lower-case
// letter.
char UpperDriveLetter(char c) { return c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c; }

// The full path is worked out whole and only then fitted into 255 characters,
// so that a caller can tell a path that fits from one that was cut.
struct RootedPath {
  std::string path;
  // Length of the prefix that Normalized must leave alone: 3 for "X:\", or the server-and-share
  // prefix of a network path.
  std::size_t root_length;
  // Set only for a "\\server\share" root; Expanded then drops the share's final "\" when the
  // argument had none.
  bool network_share;
};

RootedPath WithDrive(std::string p) {
  p[0] = UpperDriveLetter(p[0]);
  const std::string current = platform::DriveCurrentDirectory(p[0]);
  // A bare "X:" stands for that drive's current directory itself.
  if (p.size() == 2) {
    p = current;
  } else if (p[2] != '\\') {
    // Drive-relative: relative to that drive's own current directory.
    std::string base = current;
    // The drive's own directory is used only when the platform reports one on the same drive, else
    // the drive root: "D:foo" with D's directory "D:\" gives base "D:", then "D:\foo".
    if (!base.empty() && base[0] == p[0]) {
      if (base.ends_with('\\')) base.pop_back();
    } else {
      base = {p[0], ':'};
    }
    p = base + "\\" + p.substr(2);
  }
  return {p, 3, false};
}

RootedPath OnNetwork(std::string p) {
  // The server name ends at the first "\" after the leading two; "\\SRV" gets a "\" appended and
  // becomes a whole root that is not a share.
  const std::size_t server_end = p.find('\\', 2);
  if (server_end == npos) {
    if (p.size() == 2) return {p, 2, false};
    p += '\\';
    return {p, p.size(), false};
  }
  if (server_end + 1 == p.size()) return {p, p.size(), false};
  const std::size_t share_end = p.find('\\', server_end + 1);
  // The root runs through the share's "\" when there is one: "\\SRV\SHARE\DIR\F" has server_end 5
  // and share_end 11, so the root is "\\SRV\SHARE\" and the rest is "DIR\F".
  const std::size_t root_length = share_end == npos ? p.size() : share_end + 1;
  return {p, root_length, true};
}

RootedPath MakeAbsolute(const std::string& p) {
  if (p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == ':') return WithDrive(p);
  if (p.starts_with("\\\\")) return OnNetwork(p);
  const std::string current = platform::CurrentDirectory();
  // A path rooted without a drive takes the current directory's drive letter.
  if (p.starts_with('\\')) return {current.substr(0, 1) + ":" + p, 3, false};
  // A three-character current directory is a drive root such as "C:\", which already ends in a
  // separator.
  if (current.size() == 3) return {current + p, 3, false};
  return {current + "\\" + p, 3, false};
}

// Removes the "." and ".." steps from what follows the root.
std::string Normalized(std::string d) {
  // Erasing two characters at the match turns "\.\" into "\".
  for (std::size_t at; (at = d.find("\\.\\")) != npos;) d.erase(at, 2);
  // Each pass removes one "\..\" with the name before it: for "a\b\..\c" the match is at 3 and the
  // previous "\" at 1, so "b\..\" is erased and "a\c" is left. With no name before it, everything
  // from the start goes, so ".." stops at the root.
  for (std::size_t at; (at = d.find("\\..\\")) != npos;) {
    const std::size_t previous = at == 0 ? npos : d.rfind('\\', at - 1);
    const std::size_t name_start = previous == npos ? 0 : previous + 1;
    d.erase(name_start, at + 4 - name_start);
  }
  // A final ".." drops the last name but keeps its "\": "a\b\.." becomes "a\", and Expanded
  // removes that "\" later.
  if (d.ends_with("\\..") && d.find("\\..") == d.size() - 3) {
    const std::size_t name_start = d.size() > 3 ? d.rfind('\\', d.size() - 4) : npos;
    d.resize(name_start == npos ? 0 : name_start + 1);
  }
  if (d == ".") {
    d.clear();
  } else if (d.ends_with("\\.")) {
    d.resize(d.size() - 2);
  }
  while (d.starts_with(".\\")) d.erase(0, 2);
  while (d.starts_with("..\\")) d.erase(0, 3);
  // Leading ".\" and "..\" were stripped because a step above the root stays at the root; a lone
  // "." or ".." likewise means the root.
  if (d == "." || d == "..") d.clear();
  return d;
}

// The full path, however long.
std::string Expanded(std::string_view path) {
  std::string argument(path);
  std::replace(argument.begin(), argument.end(), '/', '\\');
  const RootedPath rooted = MakeAbsolute(argument);
  const std::string root = rooted.path.substr(0, rooted.root_length);
  const std::string rest = Normalized(rooted.path.substr(rooted.root_length));

  std::string p = root;
  if (rest.empty()) {
    // An empty rest keeps the root's separator, so "d:" gives "D:\" and "C:\.." gives "C:\".
    if (!p.ends_with('\\')) p += '\\';
  } else {
    p += rest;
  }
  // A final "\" stays only where the argument had one, or on a drive root.
  if (p.ends_with('\\') && !argument.empty() && !argument.ends_with('\\') &&
      (p.size() > root.size() || (p == root && rooted.network_share))) {
    // Examples: "\\SRV\SHARE" has a "\" added above and loses it here; "C:\." keeps "C:\" because
    // the drive root's "\" is kept; an empty argument keeps the "\" after the current directory.
    p.pop_back();
  }
  return p;
}

}  // namespace

PathParts SplitPath(std::string_view whole) {
  std::string path(whole);
  std::replace(path.begin(), path.end(), '/', '\\');
  PathParts parts;
  // Only the first character is kept as the drive, and everything up to the first ":" is dropped.
  if (const std::size_t colon = path.find(':'); colon != npos) {
    parts.directory = ShortString() + path[0] + ":";
    path.erase(0, colon + 1);
  }
  if (const std::size_t last_separator = path.rfind('\\'); last_separator != npos) {
    parts.directory += path.substr(0, last_separator + 1);
    path.erase(0, last_separator + 1);
  }
  // The split is at the last dot of what remains: ".PROFILE" is all extension, and with no dot,
  // substr up to npos gives the whole name.
  const std::size_t dot = path.rfind('.');
  parts.name = path.substr(0, dot);
  if (dot != npos) parts.extension = path.substr(dot);
  return parts;
}

ShortString NamePart(const ShortString& path) { return SplitPath(path).name; }

ShortString ExtPart(const ShortString& path) { return SplitPath(path).extension; }

ShortString ExpandPath(const ShortString& path) { return Expanded(path); }

std::optional<std::string> FullPath(std::string_view path) {
  std::string full = Expanded(path);
  // The limit is measured on the native spelling, not the program's form, so a program-form result
  // somewhat over 255 characters can still be returned.
  if (platform::NativePath(full).size() > ShortString::Capacity) return std::nullopt;
  return full;
}

ShortString DirPart(const ShortString& path) {
  const ShortString directory = SplitPath(ExpandPath(path)).directory;
  // Used when the split finds no directory.
  return directory.empty() ? ShortString(platform::CurrentDirectory()) : directory;
}

}  // namespace qelm
