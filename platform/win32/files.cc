#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/platform.h"
#include "platform/win32/file_name.h"
#include "platform/win32/interrupts.h"

namespace qelm::platform {
namespace {

using win32::LastIoError;

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::intptr_t Stored(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

// The position a read or write at an offset starts from.
OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// Positioned reads come from several threads at once, and each puts the file
// pointer back where it found it: one at a time, or they would put it back
// where another had moved it.
std::mutex positioned_reads;

// Repeats a read or write call until `count` bytes have moved, the file ends
// (a read of 0) or the call fails.
template <typename Call>
IoError Transfer(Call call, std::size_t count, std::size_t& moved) {
  moved = 0;
  while (moved < count) {
    DWORD got = 0;
    const auto part = static_cast<DWORD>(std::min<std::size_t>(count - moved, 1u << 30));
    if (!call(moved, part, got)) {
      return GetLastError() == ERROR_HANDLE_EOF ? kNoError : LastIoError();
    }
    if (got == 0) break;
    moved += got;
  }
  return kNoError;
}

bool IsDirectory(const char* name) {
  const DWORD attributes = GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A regular file, not a directory, a console, a pipe or another device.
bool IsRegularFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// Whether the output can take the name `target` when it is complete, told
// before any work: the name must be one the file system accepts, and a file
// of that name must be neither the input nor held by another program, and
// must let the final replace delete and write it.
IoError CheckTarget(const char* target, HANDLE source) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // No access asked, so that this open succeeds whoever holds the file.
  HANDLE handle = CreateFileA(target, 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_FILE_NOT_FOUND ? kNoError : LastIoError();
  }
  // "a.QELM " names the file "a.QELM": the input itself.
  const bool is_source = SameFile(handle, source);
  CloseHandle(handle);
  if (is_source) return kAccessDenied;
  handle = CreateFileA(target, DELETE | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0,
                       nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastIoError();
  CloseHandle(handle);
  return kNoError;
}

// Marks the file to go when its last handle closes, also when the process is
// killed, or clears that mark.
bool SetDeleteOnClose(HANDLE handle, bool delete_on_close) {
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = delete_on_close;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition);
}

// The length of the directory part of `name`, separator included.
std::size_t DirectoryLength(const char* name) {
  std::size_t length = 0;
  for (std::size_t i = 0; name[i] != '\0'; ++i) {
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':') length = i + 1;
  }
  return length;
}

}  // namespace

// The exit code tells why; nothing is said on standard error here.
std::string_view LastOpenFailureReason() { return {}; }

InputFile::~InputFile() { Close(); }

IoError InputFile::Open(const ShortString& name) {
  // Others may read the file meanwhile, but not change it.
  const HANDLE handle = CreateFileA(win32::FileName(name).get(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastIoError();
  LARGE_INTEGER size;
  if (!IsRegularFile(handle) || !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    return kAccessDenied;
  }
  handle_ = Stored(handle);
  size_ = size.QuadPart;
  return kNoError;
}

IoError InputFile::Read(void* buffer, std::size_t count, std::size_t& moved) {
  auto* bytes = static_cast<char*>(buffer);
  return Transfer(
      [&](std::size_t done, DWORD part, DWORD& got) {
        return ReadFile(Handle(handle_), bytes + done, part, &got, nullptr);
      },
      count, moved);
}

IoError InputFile::ReadAt(std::int64_t offset, void* buffer, std::size_t count,
                          std::size_t& moved) {
  // A read at an offset moves the file position too: put it back afterwards.
  const std::lock_guard<std::mutex> lock(positioned_reads);
  LARGE_INTEGER position = {};
  if (!SetFilePointerEx(Handle(handle_), position, &position, FILE_CURRENT)) return LastIoError();
  auto* bytes = static_cast<char*>(buffer);
  const IoError error = Transfer(
      [&](std::size_t done, DWORD part, DWORD& got) {
        OVERLAPPED at = At(static_cast<std::uint64_t>(offset) + done);
        return ReadFile(Handle(handle_), bytes + done, part, &got, &at);
      },
      count, moved);
  if (!SetFilePointerEx(Handle(handle_), position, nullptr, FILE_BEGIN) && error == kNoError) {
    return LastIoError();
  }
  return error;
}

IoError InputFile::Close() {
  if (handle_ < 0) return kNoError;
  const BOOL closed = CloseHandle(Handle(handle_));
  handle_ = -1;
  return closed ? kNoError : LastIoError();
}

OutputFile::~OutputFile() { Discard(); }

// Windows files have no permission bits to take over from `source`.
IoError OutputFile::Create(const ShortString& name, const InputFile& source) {
  const win32::FileName target(name);
  if (target.get()[0] == '\0') return kPathNotFound;
  if (IsDirectory(target.get())) return kAccessDenied;
  if (const IoError error = CheckTarget(target.get(), Handle(source.handle_))) return error;

  // The temporary file lives beside the target, so that the rename stays
  // within one volume. Its name is random, so that runs side by side differ.
  const std::size_t directory_length = DirectoryLength(target.get());
  constexpr std::size_t kSuffixLength = sizeof ".qelm-0123456789abcdef.tmp" - 1;
  if (directory_length + kSuffixLength >= sizeof temporary_name_) return kPathNotFound;
  std::uint64_t random;
  if (const IoError error = RandomBytes(&random, sizeof random)) return error;
  std::memcpy(temporary_name_, target.get(), directory_length);
  std::snprintf(temporary_name_ + directory_length, kSuffixLength + 1, ".qelm-%016llx.tmp",
                static_cast<unsigned long long>(random));

  win32::InterruptsHeld held;
  // Shared for deletion only, so that the interrupt handler can remove it.
  const HANDLE handle = CreateFileA(temporary_name_, GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    temporary_name_[0] = '\0';
    return LastIoError();
  }
  if (!SetDeleteOnClose(handle, true)) {
    const IoError error = LastIoError();
    CloseHandle(handle);
    DeleteFileA(temporary_name_);
    temporary_name_[0] = '\0';
    return error;
  }
  win32::RemoveOnInterrupt(temporary_name_);
  handle_ = Stored(handle);
  name_ = name;
  return kNoError;
}

// Nothing writes at the file pointer, so it may move where it likes.
IoError OutputFile::WriteAt(std::int64_t offset, const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t moved = 0;
  const IoError error = Transfer(
      [&](std::size_t done, DWORD part, DWORD& got) {
        OVERLAPPED at = At(static_cast<std::uint64_t>(offset) + done);
        return WriteFile(Handle(handle_), bytes + done, part, &got, &at);
      },
      count, moved);
  if (error != kNoError) return error;
  return moved == count ? kNoError : kDiskFull;
}

IoError OutputFile::Commit() {
  win32::InterruptsHeld held;
  // On disk before it takes the name, so that a crash cannot leave a
  // half-written file where a complete one stood.
  IoError error = FlushFileBuffers(Handle(handle_)) ? kNoError : LastIoError();
  // A kill from here to the rename leaves the named temporary file.
  if (error == kNoError && !SetDeleteOnClose(Handle(handle_), false)) error = LastIoError();
  if (!CloseHandle(Handle(handle_)) && error == kNoError) error = LastIoError();
  handle_ = -1;
  if (error == kNoError &&
      !MoveFileExA(temporary_name_, win32::FileName(name_).get(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = LastIoError();
  }
  if (error != kNoError) {
    Discard();
    return error;
  }
  win32::RemoveOnInterrupt(nullptr);
  temporary_name_[0] = '\0';
  return kNoError;
}

void OutputFile::Discard() {
  win32::InterruptsHeld held;
  if (handle_ >= 0) CloseHandle(Handle(handle_));
  handle_ = -1;
  if (temporary_name_[0] == '\0') return;
  DeleteFileA(temporary_name_);
  win32::RemoveOnInterrupt(nullptr);
  temporary_name_[0] = '\0';
}

}  // namespace qelm::platform
