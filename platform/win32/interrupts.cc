#include "platform/win32/interrupts.h"

#include <windows.h>

#include <cstddef>

#include "platform/secret_table.h"

namespace qelm::platform::win32 {
namespace {

// The handler runs on a thread of its own; the section keeps it from seeing a
// registration half made. Ready before main, so that files work without the
// console set up (the tests use them so).
struct Section {
  Section() { InitializeCriticalSection(&value); }
  CRITICAL_SECTION value;
} section;
const char* path_to_remove = nullptr;

SecretTable secrets;

[[noreturn]] BOOL WINAPI OnInterrupt(DWORD /*event*/) {
  EnterCriticalSection(&section.value);
  // The file was opened shared for deletion: it goes when the process ends.
  if (path_to_remove != nullptr) DeleteFileA(path_to_remove);
  secrets.WipeAll();
  // Never left: the main thread cannot commit the file now. The exit code is
  // the one Windows gives a program ended by Ctrl+C, which some hosts do not.
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

void InstallInterruptHandler() { SetConsoleCtrlHandler(OnInterrupt, TRUE); }

InterruptsHeld::InterruptsHeld() { EnterCriticalSection(&section.value); }

InterruptsHeld::~InterruptsHeld() { LeaveCriticalSection(&section.value); }

void RemoveOnInterrupt(const char* path) {
  InterruptsHeld held;
  path_to_remove = path;
}

void WipeOnInterrupt(void* bytes, std::size_t count) {
  InterruptsHeld held;
  secrets.Set(bytes, count);
}

}  // namespace qelm::platform::win32
