#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/posix/error_numbers.h"
#include "platform/posix/interrupts.h"
#include "platform/posix/path_form.h"

namespace qelm::platform {
namespace {

IoError LastError() { return posix::IoErrorFromErrno(errno); }

constexpr std::string_view kNotRegular = "not a regular file";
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

bool DirectoryOfExists(const char* name) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr) return true;
  const std::string directory(name, slash == name ? 1 : static_cast<std::size_t>(slash - name));
  struct stat status;
  return stat(directory.c_str(), &status) == 0;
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
  struct stat status;
  if (lstat(target.get(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return OpenRefused(kAccessDenied, kNotRegular);
  }

  // The temporary file lives beside the target, so that the rename stays
  // within one file system.
  const char* slash = std::strrchr(target.get(), '/');
  const std::size_t directory_length = slash == nullptr ? 0 : slash - target.get() + 1;
  constexpr char kPattern[] = ".qelm-XXXXXX";
  if (directory_length + sizeof kPattern > sizeof temporary_name_) {
    return OpenRefused(kPathNotFound, "name too long");
  }
  std::memcpy(temporary_name_, target.get(), directory_length);
  std::memcpy(temporary_name_ + directory_length, kPattern, sizeof kPattern);

  posix::InterruptsHeld held;
  const int fd = mkostemp(temporary_name_, O_CLOEXEC);
  if (fd < 0) {
    const int create_errno = errno;
    temporary_name_[0] = '\0';
    return OpenFailed(create_errno);
  }
  posix::RemoveOnInterrupt(temporary_name_);
  handle_ = fd;
  name_ = name;
  // mkstemp makes the file private; the output is as private as its input.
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
  // On disk before it takes the name, so that a crash cannot leave a
  // half-written file where a complete one stood.
  IoError error = fsync(Fd(handle_)) == 0 || errno == EINVAL ? kNoError : LastError();
  if (close(Fd(handle_)) != 0 && error == kNoError) error = LastError();
  handle_ = -1;
  if (error == kNoError && rename(temporary_name_, posix::CName(name_).get()) != 0) {
    error = LastError();
  }
  if (error != kNoError) {
    Discard();
    return error;
  }
  posix::RemoveOnInterrupt(nullptr);
  temporary_name_[0] = '\0';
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
