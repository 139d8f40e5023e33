#include "platform/secret_memory.h"

#include <windows.h>

#include "platform/win32/interrupts.h"

namespace qelm::platform {
namespace {

// Windows Error Reporting starts from the default unhandled-exception filter;
// ending the process in a filter of our own keeps it from writing a report or
// a dump of the process, wherever the system's settings would put one.
LONG WINAPI EndWithoutReport(EXCEPTION_POINTERS* exception) {
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

// Failures that bypass every filter (a fail-fast, a corrupt heap) still reach
// error reporting; since Windows 10 a program may keep blocks of its memory
// out of those reports. Looked up, so that older systems run the program too.
using ExcludeBlock = HRESULT(WINAPI*)(const void* bytes, DWORD count);
using IncludeBlock = HRESULT(WINAPI*)(const void* bytes);

template <class Call>
Call ErrorReportingCall(const char* name) {
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (kernel == nullptr) return nullptr;
  return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

}  // namespace

void KeepMemoryPrivate() {
  SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(EndWithoutReport);
}

void Wipe(void* bytes, std::size_t count) { SecureZeroMemory(bytes, count); }

// Beyond the working set's minimum the pages may be paged out: nothing the user
// can mend in this run, so nothing is said.
void LockSecret(void* bytes, std::size_t count) { VirtualLock(bytes, count); }

void HoldSecret(void* bytes, std::size_t count) {
  LockSecret(bytes, count);
  static const auto exclude = ErrorReportingCall<ExcludeBlock>("WerRegisterExcludedMemoryBlock");
  if (exclude != nullptr) exclude(bytes, static_cast<DWORD>(count));
  win32::WipeOnInterrupt(bytes, count);
}

void ReleaseSecret(void* bytes, std::size_t count) {
  win32::WipeOnInterrupt(bytes, 0);
  Wipe(bytes, count);
  static const auto include = ErrorReportingCall<IncludeBlock>("WerUnregisterExcludedMemoryBlock");
  if (include != nullptr) include(bytes);
}

}  // namespace qelm::platform
