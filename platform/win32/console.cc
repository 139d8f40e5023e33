#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/console_buffer.h"
#include "platform/platform.h"
#include "platform/secret_memory.h"
#include "platform/win32/interrupts.h"
#include "text/line_editor.h"

// The console channel is the console window, also when standard output is
// redirected: the console device is then opened by name.
namespace qelm::platform {
namespace {

constexpr int kDefaultWidth = 80;
// A pass phrase read from a redirected standard input ends at the first line
// end or after this many bytes.
constexpr std::size_t kMaxInputLine = 64 * 1024;

// Until the console is set up, console text goes to standard output.
HANDLE console = INVALID_HANDLE_VALUE;
int console_width = kDefaultWidth;

// The handle's type does not tell: under some hosts a null device reports a
// character device like a console does.
bool IsConsole(HANDLE handle) {
  DWORD mode;
  return GetConsoleMode(handle, &mode) != 0;
}

void WriteBytes(HANDLE handle, std::string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size(), 65536));
    if (!WriteFile(handle, text.data(), count, &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

// A console shows UTF-16 text as it is, whatever its code page; the program's
// text is in the program's code page, UTF-8 where the manifest is honoured.
void WriteWide(HANDLE console_handle, std::string_view text) {
  if (text.empty()) return;
  const auto size = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size);
  for (std::wstring_view rest(wide.data(), static_cast<std::size_t>(length)); !rest.empty();) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 16384));
    if (!WriteConsoleW(console_handle, rest.data(), count, &written, nullptr) || written == 0) {
      return;
    }
    rest.remove_prefix(written);
  }
}

// Text for a console reaches it as UTF-16; a file or a pipe takes the bytes.
void WriteAll(HANDLE handle, std::string_view text) {
  if (IsConsole(handle)) {
    WriteWide(handle, text);
  } else {
    WriteBytes(handle, text);
  }
}

[[noreturn]] void FailStartUp(std::string_view message) {
  const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  WriteAll(errors, message);
  WriteAll(errors, kLineEnd);
  std::exit(1);
}

HANDLE OpenConsole() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsole(output)) return output;
  return CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// The keys typed up to Enter, edited as they come.
ShortString ReadKeys(HANDLE input, std::size_t max_length) {
  LineEditor editor(max_length);
  const HeldSecret held_editor(editor);
  INPUT_RECORD record;
  const HeldSecret held_record(record);
  DWORD count = 0;
  while (ReadConsoleInputA(input, &record, 1, &count) && count == 1) {
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    const KeyEvent event{key.wVirtualKeyCode, key.uChar.AsciiChar,
                         (key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0};
    for (WORD i = 0; i < std::max<WORD>(key.wRepeatCount, 1); ++i) {
      if (!editor.Apply(event)) return editor.text();
    }
  }
  return editor.text();
}

// One line from a redirected standard input, read in blocks.
ShortString ReadInputLine(HANDLE input, std::size_t max_length) {
  ShortString line;
  char block[4096];
  const HeldSecret held_block(block);
  for (std::size_t total = 0; total < kMaxInputLine;) {
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min(sizeof block, kMaxInputLine - total));
    if (!ReadFile(input, block, wanted, &got, nullptr) || got == 0) break;
    total += got;
    const std::string_view text(block, got);
    const std::size_t end = text.find_first_of("\r\n");
    line += text.substr(0, end);
    if (end != std::string_view::npos) break;
  }
  line.Truncate(max_length);
  return line;
}

HANDLE Console() {
  return console != INVALID_HANDLE_VALUE ? console : GetStdHandle(STD_OUTPUT_HANDLE);
}

void WriteToConsole(std::string_view text) { WriteAll(Console(), text); }

ConsoleBuffer buffer(WriteToConsole);

}  // namespace

const std::string_view kLineEnd = "\r\n";

void SetUpConsole() {
  console = OpenConsole();
  if (console == INVALID_HANDLE_VALUE) FailStartUp("No way to get the console handle");
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console, &info)) {
    FailStartUp("No way to get console screen buffer info");
  }
  if (info.dwSize.X > 0) console_width = info.dwSize.X;
  win32::InstallInterruptHandler();
}

int ConsoleWidth() { return console_width; }

// The console channel is always a console window, whatever standard output is.
bool ConsoleIsTerminal() { return true; }

// Windows programs do not talk on standard error: the exit code tells why a
// file failed, and nothing warns there.
void ReportFailureReason(std::string_view /*name*/, std::string_view /*reason*/) {}
void ReportWarning(std::string_view /*text*/) {}

int CursorColumn() {
  ConsoleFlush();
  CONSOLE_SCREEN_BUFFER_INFO info;
  return GetConsoleScreenBufferInfo(Console(), &info) ? info.dwCursorPosition.X : 0;
}

void ConsoleFlush() { buffer.Flush(); }

void ConsoleWrite(std::string_view text) { buffer.Write(text); }

void ConsoleEndLine() { buffer.EndLine(); }

void StandardOutputWrite(std::string_view text) {
  ConsoleFlush();
  WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), text);
}

// The keyboard belongs to the console, so the prompt is where the user looks.
ShortString ReadSecretLine(std::string_view prompt, std::size_t max_length) {
  ConsoleWrite(prompt);
  ConsoleEndLine();
  // Ctrl+C never arrives as a key: it reaches the interrupt handler.
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const ShortString line =
      IsConsole(input) ? ReadKeys(input, max_length) : ReadInputLine(input, max_length);
  ConsoleEndLine();
  return line;
}

// All dialogue goes to the console window, where the keyboard is.
void WriteLineForTypist(std::string_view line) {
  ConsoleWrite(line);
  ConsoleEndLine();
}

bool SecretLineIsTyped() { return IsConsole(GetStdHandle(STD_INPUT_HANDLE)); }

}  // namespace qelm::platform
