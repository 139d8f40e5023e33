/*
 * Sets up POSIX test conditions through direct system calls: an environment variable restored when
 * its holder goes out of scope, the append-only and immutable inode flags on a file, a temporary
 * directory whose file system accepts those flags, and a Unix socket file left on disk.
 * DirectoryTakingAttributes probes each candidate base with SetFileAttributes.
 */
#include "tests/posix_fixtures.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace qelm::testing {

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
  // The old value is captured before any change; a variable that was unset leaves previous_ empty,
  // so the destructor unsets it rather than restoring an empty string.
  if (const char* old = std::getenv(name)) previous_ = old;
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

bool SetFileAttributes(const std::filesystem::path& path, int attributes) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // The others (extents, say) are the file system's own business.
  int flags = 0;
  // A failed read leaves set false, and the && on the set line then skips FS_IOC_SETFLAGS
  // entirely.
  bool set = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = (flags & ~(FS_APPEND_FL | FS_IMMUTABLE_FL)) | attributes;
  set = set && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return set;
}

std::unique_ptr<TempDir> DirectoryTakingAttributes(std::string& why) {
  why.clear();
  for (const std::filesystem::path& base :
       {std::filesystem::temp_directory_path(), std::filesystem::current_path()}) {
    auto dir = std::make_unique<TempDir>(base);
    // Setting and then clearing append-only proves the file system takes the flag, and a returned
    // directory is left without it.
    if (SetFileAttributes(dir->path(), FS_APPEND_FL) && SetFileAttributes(dir->path(), 0)) {
      return dir;
    }
    // Reasons from both bases are joined with "; ", so two failures read "A takes no ...: X; B
    // takes no ...: Y".
    why += (why.empty() ? "" : "; ") + base.string() + " takes no append-only attribute: " +
           std::strerror(errno);
  }
  return nullptr;
}

void MakeSocket(const std::filesystem::path& path) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL, hence >= rather than >.
  if (path.string().size() >= sizeof address.sun_path) throw std::runtime_error("name too long");
  std::strcpy(address.sun_path, path.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool bound =
      fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // Only the descriptor is released; the bound socket file stays on disk.
  if (fd >= 0) close(fd);
  if (!bound) throw std::runtime_error("cannot bind a socket to " + path.string());
}

}  // namespace qelm::testing
