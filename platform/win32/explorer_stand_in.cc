// Stands in for Explorer in the tests: named explorer.exe, it starts
// `explorer.exe PROGRAM [FILE]` as Explorer starts a file dropped on a program
// or a double-clicked one, the program alone in its console, and ends with the
// program's exit code.

#include <windows.h>

#include <string>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return 2;
  std::string command_line;
  for (int i = 1; i < argc; ++i) command_line += std::string(i > 1 ? " \"" : "\"") + argv[i] + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Held until this process has left the console it passed on.
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                      nullptr, nullptr, &startup, &process)) {
    return 3;
  }
  FreeConsole();
  ResumeThread(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 1;
  GetExitCodeProcess(process.hProcess, &exit_code);
  return static_cast<int>(exit_code);
}
