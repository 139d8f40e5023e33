/*
 * Finds the running program's native file: the target of the self link when readlink gives one,
 * else the invoked name, resolved by realpath when it holds a "/" and otherwise searched for along
 * a colon-separated path. Every way that fails gives an empty string.
 */
#include "platform/posix/program_file.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelm::platform::posix {
namespace {

std::string LinkTarget(const char* link) {
  char target[PATH_MAX];
  const ssize_t length = readlink(link, target, sizeof target);
  // readlink does not end the text with a NUL; a failure, an empty target or a length that fills
  // the whole buffer, and so may be cut short, gives an empty string.
  if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) return {};
  return std::string(target, static_cast<std::size_t>(length));
}

bool IsExecutableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// The full path with every link resolved, as the kernel reports the program's
// own file; empty when it cannot be resolved.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

// Splits at each ':'. An empty element stands for ".", so "a::b" tries a, . and b in turn, and the
// first executable regular file found is resolved and returned.
std::string FoundAlong(std::string_view search_path, std::string_view name) {
  for (;;) {
    const std::size_t end = search_path.find(':');
    const std::string_view directory = search_path.substr(0, end);
    const std::string candidate =
        (directory.empty() ? std::string(".") : std::string(directory)) + "/" + std::string(name);
    if (IsExecutableFile(candidate)) return Resolved(candidate);
    if (end == std::string_view::npos) return {};
    search_path.remove_prefix(end + 1);
  }
}

}  // namespace

std::string ProgramFile(const char* self_link, std::string_view invoked_as,
                        std::string_view search_path) {
  if (std::string target = LinkTarget(self_link); !target.empty()) return target;
  if (invoked_as.empty()) return {};
  if (invoked_as.find('/') != std::string_view::npos) return Resolved(std::string(invoked_as));
  return FoundAlong(search_path, invoked_as);
}

}  // namespace qelm::platform::posix
