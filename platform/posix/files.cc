#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/posix/error_numbers.h"
#include "platform/posix/interrupts.h"
#include "platform/posix/path_form.h"

namespace qelm::platform {
namespace {

IoError LastError() { return posix::IoErrorFromErrno(errno); }

constexpr std::string_view kNotRegular = "not a regular file";
constexpr std::string_view kInputItself = "the input file itself";
constexpr std::string_view kOthersInStickyDirectory = "another user's file in a sticky directory";
std::string last_open_failure;

// An open or create that failed, with the reason it keeps for the user.
IoError OpenRefused(IoError error, std::string_view reason) {
  last_open_failure = reason;
  return error;
}

IoError OpenFailed(int errno_value) {
  return OpenRefused(posix::IoErrorFromErrno(errno_value), std::strerror(errno_value));
}

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// Repeats a read or write call until `count` bytes have moved, the file ends
// (a read of 0) or the call fails.
template <typename Call>
IoError Transfer(Call call, std::size_t count, std::size_t& moved) {
  moved = 0;
  while (moved < count) {
    const ssize_t got = call(moved);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return LastError();
    if (got == 0) break;
    moved += static_cast<std::size_t>(got);
  }
  return kNoError;
}

std::size_t DirectoryLength(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
}

std::string DirectoryOf(const char* path) {
  const std::size_t length = DirectoryLength(path);
  return length == 0 ? std::string(".") : std::string(path, length);
}

bool DirectoryOfExists(const char* name) {
  struct stat status;
  return stat(DirectoryOf(name).c_str(), &status) == 0;
}

// Why `name` could not be opened, as Windows tells it: a directory missing on
// the way is "path not found", and a name that is there but no regular file (a
// socket, a device without a reader, a terminal out of reach) is refused like
// any other file that is not regular.
IoError OpenFailure(const char* name) {
  const int open_errno = errno;
  struct stat status;
  if (stat(name, &status) == 0 && !S_ISREG(status.st_mode)) {
    return OpenRefused(kAccessDenied, kNotRegular);
  }
  if (open_errno == ENOENT && !DirectoryOfExists(name)) {
    return OpenRefused(kPathNotFound, std::strerror(open_errno));
  }
  return OpenFailed(open_errno);
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` leads to the file open as `fd`, by a hard or a symbolic link:
// a rename over it would not harm the input, but the output is never the input.
bool NamesFile(const char* name, int fd) {
  struct stat named;
  struct stat opened;
  return stat(name, &named) == 0 && fstat(fd, &opened) == 0 && SameFile(named, opened);
}

// Why the attributes of `path` keep it as it is: `append_only` or `immutable`;
// empty when they do not, or where the file system has none.
std::string_view KeepingAttribute(const char* path, std::string_view append_only,
                                  std::string_view immutable) {
  struct statx status;
  if (statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_TYPE, &status) != 0) return {};
  if ((status.stx_attributes & STATX_ATTR_IMMUTABLE) != 0) return immutable;
  if ((status.stx_attributes & STATX_ATTR_APPEND) != 0) return append_only;
  return {};
}

// Checks the file `status` describes at `target`, which the final rename is to
// replace, so that a run that cannot or should not replace it ends before any
// work: a FIFO, a socket or a device is not an output; a file the user may not
// write, or may not remove from its directory, cannot be replaced. A symbolic
// link is replaced itself, whatever it leads to.
IoError CheckReplaceable(const char* target, const struct stat& status) {
  if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
    return OpenRefused(kAccessDenied, kNotRegular);
  }
  const std::string directory = DirectoryOf(target);
  struct stat directory_status;
  if (stat(directory.c_str(), &directory_status) != 0) return OpenFailed(errno);
  const std::string_view kept = KeepingAttribute(
      directory.c_str(), "in an append-only directory", "in an immutable directory");
  if (!kept.empty()) return OpenRefused(kAccessDenied, kept);
  // In a sticky directory only the file's owner, the directory's and root may
  // remove a file.
  const uid_t user = geteuid();
  if ((directory_status.st_mode & S_ISVTX) != 0 && user != 0 && user != status.st_uid &&
      user != directory_status.st_uid) {
    return OpenRefused(kAccessDenied, kOthersInStickyDirectory);
  }
  if (S_ISLNK(status.st_mode)) return kNoError;
  const std::string_view kept_file =
      KeepingAttribute(target, "an append-only file", "an immutable file");
  if (!kept_file.empty()) return OpenRefused(kAccessDenied, kept_file);
  if (faccessat(AT_FDCWD, target, W_OK, AT_EACCESS) != 0) return OpenFailed(errno);
  return kNoError;
}

std::string FdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

constexpr char kTemporaryPattern[] = ".qelm-XXXXXX";
constexpr std::size_t kRandomLetters = 6;

// The temporary file's name pattern beside `target`, so that the rename stays
// within one file system; false when it does not fit.
bool TemporaryPattern(const char* target, char (&pattern)[ShortString::Capacity + 1]) {
  const std::size_t directory_length = DirectoryLength(target);
  if (directory_length + sizeof kTemporaryPattern > sizeof pattern) return false;
  std::memcpy(pattern, target, directory_length);
  std::memcpy(pattern + directory_length, kTemporaryPattern, sizeof kTemporaryPattern);
  return true;
}

// A file without a name in `directory`, so that a run killed however leaves
// nothing behind; -1 where the file system cannot make one or /proc, through
// which alone it can take a name later, is missing.
int OpenUnnamed(const std::string& directory) {
  const int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (!NamesFile(FdPath(fd).c_str(), fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Puts random letters and digits in place of the pattern's X, as mkstemp does.
IoError FillRandomLetters(char* letters) {
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomLetters];
  if (const IoError error = RandomBytes(bytes, sizeof bytes)) return error;
  for (std::size_t i = 0; i < kRandomLetters; ++i) {
    letters[i] = kLetters[bytes[i] % kLetters.size()];
  }
  return kNoError;
}

// Gives the unnamed file open as `fd` its name: the target's own where no file
// has it, so that no temporary name is ever made; else a temporary name beside
// `target`, to be renamed over it, for a file cannot be linked over another.
// The temporary name is registered for removal on interrupt as it appears.
IoError LinkUnnamed(int fd, const char* target, char (&temporary_name)[ShortString::Capacity + 1]) {
  const std::string source = FdPath(fd);
  if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target, AT_SYMLINK_FOLLOW) == 0) {
    return kNoError;
  }
  if (errno != EEXIST) return LastError();
  TemporaryPattern(target, temporary_name);
  char* const letters = temporary_name + std::strlen(temporary_name) - kRandomLetters;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (const IoError error = FillRandomLetters(letters)) return error;
    posix::InterruptsHeld held;
    if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temporary_name, AT_SYMLINK_FOLLOW) == 0) {
      posix::RemoveOnInterrupt(temporary_name);
      return kNoError;
    }
    if (errno != EEXIST) break;
  }
  const IoError error = LastError();
  temporary_name[0] = '\0';
  return error;
}

// So that the rename survives a power cut. The file is in place by then: a
// failure here leaves nothing to undo.
void SyncDirectoryOf(const char* path) {
  const int fd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

std::string_view LastOpenFailureReason() { return last_open_failure; }

InputFile::~InputFile() { Close(); }

IoError InputFile::Open(const ShortString& name) {
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  const posix::CName native(name);
  const int fd = open(native.get(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return OpenFailure(native.get());
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return OpenRefused(kAccessDenied, kNotRegular);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle_ = fd;
  size_ = status.st_size;
  permissions_ = status.st_mode & 07777;
  return kNoError;
}

IoError InputFile::Read(void* buffer, std::size_t count, std::size_t& moved) {
  auto* bytes = static_cast<char*>(buffer);
  return Transfer([&](std::size_t done) { return read(Fd(handle_), bytes + done, count - done); },
                  count, moved);
}

IoError InputFile::ReadAt(std::int64_t offset, void* buffer, std::size_t count,
                          std::size_t& moved) {
  auto* bytes = static_cast<char*>(buffer);
  return Transfer(
      [&](std::size_t done) {
        return pread(Fd(handle_), bytes + done, count - done,
                     static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
      },
      count, moved);
}

IoError InputFile::Close() {
  if (handle_ < 0) return kNoError;
  const int result = close(Fd(handle_));
  handle_ = -1;
  return result == 0 ? kNoError : LastError();
}

OutputFile::~OutputFile() { Discard(); }

IoError OutputFile::Create(const ShortString& name, const InputFile& source) {
  const posix::CName target(name);
  if (target.get()[0] == '\0') return OpenRefused(kPathNotFound, std::strerror(ENOENT));
  if (NamesFile(target.get(), Fd(source.handle_))) return OpenRefused(kAccessDenied, kInputItself);
  struct stat status;
  if (lstat(target.get(), &status) == 0) {
    if (const IoError error = CheckReplaceable(target.get(), status)) return error;
  }
  if (!TemporaryPattern(target.get(), temporary_name_)) {
    temporary_name_[0] = '\0';
    return OpenRefused(kPathNotFound, "name too long");
  }

  // The file stays unnamed until Commit where it can; else it is a named
  // temporary file, removed on interrupt. Whatever makes the unnamed file
  // fail, the named one reports as it always has.
  posix::InterruptsHeld held;
  int fd = OpenUnnamed(DirectoryOf(target.get()));
  if (fd >= 0) {
    temporary_name_[0] = '\0';
  } else {
    fd = mkostemp(temporary_name_, O_CLOEXEC);
    if (fd < 0) {
      const int create_errno = errno;
      temporary_name_[0] = '\0';
      return OpenFailed(create_errno);
    }
    posix::RemoveOnInterrupt(temporary_name_);
  }
  handle_ = fd;
  name_ = name;
  // Both kinds are made private; the output is as private as its input.
  fchmod(fd, source.permissions_ & NewFileMode());
  return kNoError;
}

IoError OutputFile::WriteAt(std::int64_t offset, const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t moved = 0;
  const IoError error = Transfer(
      [&](std::size_t done) {
        return pwrite(Fd(handle_), bytes + done, count - done,
                      static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
      },
      count, moved);
  if (error != kNoError) return error;
  // A write that moves nothing is a full disk.
  return moved == count ? kNoError : kDiskFull;
}

IoError OutputFile::Commit() {
  const posix::CName target(name_);
  // On disk before it takes the name, so that a crash cannot leave a
  // half-written file where a complete one stood.
  IoError error = fsync(Fd(handle_)) == 0 || errno == EINVAL ? kNoError : LastError();
  bool named = false;
  if (error == kNoError && temporary_name_[0] == '\0') {
    error = LinkUnnamed(Fd(handle_), target.get(), temporary_name_);
    named = error == kNoError && temporary_name_[0] == '\0';
  }
  if (close(Fd(handle_)) != 0 && error == kNoError) {
    error = LastError();
    // The output may not be whole: the name it took goes again.
    if (named) unlink(target.get());
  }
  handle_ = -1;
  const bool temporary = temporary_name_[0] != '\0';
  if (error == kNoError && temporary && rename(temporary_name_, target.get()) != 0) {
    error = LastError();
  }
  if (error != kNoError) {
    Discard();
    return error;
  }
  posix::RemoveOnInterrupt(nullptr);
  temporary_name_[0] = '\0';
  SyncDirectoryOf(target.get());
  return kNoError;
}

void OutputFile::Discard() {
  if (handle_ >= 0) close(Fd(handle_));
  handle_ = -1;
  if (temporary_name_[0] == '\0') return;
  unlink(temporary_name_);
  posix::RemoveOnInterrupt(nullptr);
  temporary_name_[0] = '\0';
}

}  // namespace qelm::platform
