#include "platform/win32/own_window.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/platform.h"

namespace qelm::platform {
namespace win32 {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// "C:\" or "\\" (a share) begins a full path.
bool IsFullPath(std::string_view path) {
  const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                     path[1] == ':' && IsSeparator(path[2]);
  return drive || (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]));
}

// The entry of process `id` in a snapshot of all processes.
std::optional<PROCESSENTRY32> ProcessEntry(HANDLE snapshot, DWORD id) {
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == id) return entry;
  }
  return std::nullopt;
}

std::string ParentProgram() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return {};
  std::string name;
  if (const auto self = ProcessEntry(snapshot, GetCurrentProcessId())) {
    if (const auto parent = ProcessEntry(snapshot, self->th32ParentProcessID)) {
      name = parent->szExeFile;
    }
  }
  CloseHandle(snapshot);
  return name;
}

std::size_t ConsoleProcesses() {
  // Room for two: a second one is all it takes to share the console.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2);
}

// Decided once: the facts do not change during the run.
bool RunHasWindowOfItsOwn() {
  static const bool own = HasWindowOfItsOwn(ThisRun());
  return own;
}

bool IsModifier(WORD key) { return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU; }

void WaitForKey() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  INPUT_RECORD record;
  DWORD count = 0;
  while (ReadConsoleInputW(input, &record, 1, &count) && count == 1) {
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    if (record.EventType == KEY_EVENT && key.bKeyDown && !IsModifier(key.wVirtualKeyCode)) return;
  }
}

}  // namespace

bool HasWindowOfItsOwn(const RunFacts& facts) {
  const std::string_view parent = facts.parent_program;
  const std::size_t name_at = parent.find_last_of("\\/") + 1;
  return EqualIgnoringCase(parent.substr(name_at), "explorer.exe") &&
         facts.console_processes == 1 && facts.input_is_console;
}

std::string_view DirectoryToEnter(std::string_view path) {
  if (!IsFullPath(path)) return {};
  return path.substr(0, path.find_last_of("\\/") + 1);
}

// Standard input is the console where what is typed on the keyboard is read.
RunFacts ThisRun() { return {ParentProgram(), ConsoleProcesses(), SecretLineIsTyped()}; }

}  // namespace win32

void EnterDirectoryOfInput(std::string_view path) {
  if (!win32::RunHasWindowOfItsOwn()) return;
  const std::string directory(win32::DirectoryToEnter(path));
  // Where it cannot be entered, the output goes to the current directory, as
  // in any other run.
  if (!directory.empty()) SetCurrentDirectoryA(directory.c_str());
}

void HoldWindowUntilKey(std::string_view prompt) {
  if (!win32::RunHasWindowOfItsOwn()) return;
  // Keys typed during the run do not count: only one pressed once the prompt
  // is there.
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  if (CursorColumn() != 0) ConsoleEndLine();
  ConsoleWrite(prompt);
  ConsoleEndLine();
  win32::WaitForKey();
}

}  // namespace qelm::platform
