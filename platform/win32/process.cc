#include <windows.h>

#include "platform/platform.h"

namespace qelm::platform {

std::optional<std::string_view> RawCommandLine() { return GetCommandLineA(); }

const bool kProgramNameHasExtension = true;

// Windows programs take no options: "--help" names a file.
const bool kTakesOptions = false;

// The system knows the program's file, whatever it was started as.
std::string ProgramFilePath(std::string_view /*invoked_as*/) {
  char path[32768];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return {};
  return std::string(path, length);
}

int ProcessorCount() {
  const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return count > 0 ? static_cast<int>(count) : 1;
}

std::uintptr_t ProgramLoadAddress() {
  return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
}

std::optional<std::string_view> EnvironmentEntry(std::size_t index) {
  // Taken once, so that the entries stay valid for the whole run.
  static const char* const block = GetEnvironmentStringsA();
  const char* entry = block;
  for (std::size_t i = 0; entry != nullptr && *entry != '\0'; ++i) {
    const std::string_view text(entry);
    if (i == index) return text;
    entry += text.size() + 1;
  }
  return std::nullopt;
}

LocalDate ReadLocalDate() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay};
}

LocalTime ReadLocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10};
}

}  // namespace qelm::platform
