#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/console_buffer.h"
#include "platform/platform.h"
#include "platform/posix/interrupts.h"
#include "platform/posix/terminal_keys.h"
#include "platform/secret_memory.h"
#include "text/line_editor.h"

// The console channel is standard output. The cursor is taken to stand in the
// first column at start-up, and a missing console is never an error.
namespace qelm::platform {
namespace {

constexpr int kDefaultWidth = 80;

// The cursor's column as the program's own console text left it.
int cursor_column = 0;
int console_width = kDefaultWidth;
bool console_is_terminal = false;

void WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nobody reads the console any more
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

void WriteToConsole(std::string_view text) { WriteAll(STDOUT_FILENO, text.data(), text.size()); }

ConsoleBuffer buffer(WriteToConsole);

int TerminalWidth() {
  winsize size = {};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return kDefaultWidth;
}

// A pass phrase piped or redirected in is read in blocks up to a line end (LF
// or CR), the end of input or 64 KiB, whichever comes first, so that an endless
// input without line ends cannot hold the program.
ShortString ReadPipedLine(int fd, std::size_t max_length) {
  static char block[64 * 1024];
  std::size_t total = 0;
  while (total < sizeof block) {
    const ssize_t got = read(fd, block + total, sizeof block - total);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const std::string_view arrived(block + total, static_cast<std::size_t>(got));
    total += arrived.size();
    if (arrived.find_first_of("\r\n") != std::string_view::npos) break;
  }
  const std::string_view text(block, total);
  const ShortString line = text.substr(0, std::min(text.find_first_of("\r\n"), max_length));
  Wipe(block, total);
  return line;
}

// Whether two descriptors reach the same terminal. /dev/tty reaches the
// controlling terminal under a device number of its own.
bool SameTerminal(int a, int b) {
  struct stat first = {};
  struct stat second = {};
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
  if (!S_ISCHR(first.st_mode) || !S_ISCHR(second.st_mode)) return false;
  if (first.st_rdev == second.st_rdev) return true;
  const pid_t session = getsid(0);
  return tcgetsid(a) == session && tcgetsid(b) == session;
}

// Shows text on the terminal at `fd`, which may be open for reading only.
void ShowOnTerminal(int fd, std::string_view text) {
  if ((fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY) {
    WriteAll(fd, text.data(), text.size());
    return;
  }
  const char* name = ttyname(fd);
  const int writable = name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
  if (writable < 0) return;
  WriteAll(writable, text.data(), text.size());
  close(writable);
}

// UTF-8 where the locale's character set is: a terminal set up for it sends a
// character as several bytes. The program's own text keeps the "C" locale.
CharacterSet TypedCharacterSet() {
  const bool utf8 = setlocale(LC_CTYPE, "") != nullptr &&
                    std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  setlocale(LC_CTYPE, "C");
  return utf8 ? CharacterSet::kUtf8 : CharacterSet::kBytes;
}

// Every byte reaches the program at once and nothing is shown; no key stops,
// quits or interrupts the program behind its back, and Ctrl+S and Ctrl+Q are
// keys, not flow control. Output is left as it was.
termios RawMode(termios settings) {
  settings.c_lflag &=
      static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN));
  settings.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// Waits for input on `fd`; false when none came within `milliseconds` (-1:
// no limit).
bool WaitForInput(int fd, int milliseconds) {
  pollfd request = {fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&request, 1, milliseconds);
  } while (ready < 0 && errno == EINTR);
  return ready != 0;
}

// The keys typed on a terminal in raw mode.
class TerminalKeys final {
 public:
  TerminalKeys(int fd, const termios& settings)
      : fd_(fd),
        decoder_({settings.c_cc[VERASE], settings.c_cc[VKILL], settings.c_cc[VINTR]}) {}

  // The next key; nothing once the terminal has gone.
  std::optional<KeyEvent> Next() {
    for (;;) {
      while (next_ < end_) {
        if (const auto key = decoder_.Take(bytes_[next_++])) return key;
      }
      // A person presses keys far apart; the bytes of one key come together.
      if (!WaitForInput(fd_, decoder_.Pending() ? kKeyBytesApartMs : -1)) {
        if (const auto key = decoder_.Pause()) return key;
        continue;
      }
      const ssize_t got = read(fd_, bytes_, sizeof bytes_);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) return std::nullopt;
      next_ = 0;
      end_ = static_cast<std::size_t>(got);
    }
  }

 private:
  static constexpr int kKeyBytesApartMs = 50;

  int fd_;
  posix::TerminalKeyDecoder decoder_;
  unsigned char bytes_[64] = {};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

// The line typed on the terminal at `fd`, edited as it is typed; empty when
// the terminal goes away before Enter.
ShortString ReadTypedLine(int fd, const termios& saved, std::size_t max_length) {
  const termios raw = RawMode(saved);
  posix::RestoreTerminalOnInterrupt(fd, &saved);
  posix::KeepRawModeAcrossStops(&raw);
  tcsetattr(fd, TCSAFLUSH, &raw);
  TerminalKeys keys(fd, saved);
  const HeldSecret held_keys(keys);
  LineEditor editor(max_length, TypedCharacterSet());
  const HeldSecret held_editor(editor);
  bool entered = false;
  while (const auto key = keys.Next()) {
    if (key->ctrl && key->virtual_key == 'C') {
      // The interrupt the terminal no longer sends: its handler restores the
      // terminal and ends the program, unless interrupts are ignored.
      raise(SIGINT);
    } else if (!editor.Apply(*key)) {
      entered = true;
      break;
    }
  }
  posix::KeepRawModeAcrossStops(nullptr);
  tcsetattr(fd, TCSAFLUSH, &saved);
  posix::RestoreTerminalOnInterrupt(-1, nullptr);
  return entered ? editor.text() : ShortString();
}

}  // namespace

const std::string_view kLineEnd = "\n";

void SetUpConsole() {
  // Console writes never end the program, not even when the reader has gone.
  signal(SIGPIPE, SIG_IGN);
  posix::InstallInterruptHandlers();
  console_width = TerminalWidth();
  console_is_terminal = isatty(STDOUT_FILENO) != 0;
}

bool ConsoleIsTerminal() { return console_is_terminal; }

int ConsoleWidth() { return console_width; }

int CursorColumn() { return cursor_column; }

void ConsoleFlush() { buffer.Flush(); }

void ConsoleWrite(std::string_view text) {
  const std::size_t line_end = text.rfind('\n');
  cursor_column = line_end == std::string_view::npos
                      ? cursor_column + static_cast<int>(text.size())
                      : static_cast<int>(text.size() - line_end - 1);
  buffer.Write(text);
}

void ConsoleEndLine() {
  cursor_column = 0;
  buffer.EndLine();
}

void StandardOutputWrite(std::string_view text) {
  ConsoleFlush();
  WriteAll(STDOUT_FILENO, text.data(), text.size());
}

namespace {

// One line on standard error, after the program's name.
void WriteDiagnostic(std::initializer_list<std::string_view> parts) {
  std::string line = "qelm: ";
  for (const std::string_view part : parts) line.append(part);
  line.append("\n");
  WriteAll(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

void ReportFailureReason(std::string_view name, std::string_view reason) {
  // An empty name would leave the line looking cut.
  WriteDiagnostic({name.empty() ? "''" : name, ": ", reason});
}

void ReportWarning(std::string_view text) { WriteDiagnostic({"warning: ", text}); }

namespace {

// Whether the pass phrase is typed on a terminal other than the console's
// (qelm file > log), where the user must still see what is asked and answered.
bool TypedElsewhere() {
  return SecretLineIsTyped() && !SameTerminal(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace

void WriteLineForTypist(std::string_view line) {
  ConsoleWrite(line);
  ConsoleEndLine();
  if (TypedElsewhere()) ShowOnTerminal(STDIN_FILENO, std::string(line) + "\n");
}

ShortString ReadSecretLine(std::string_view prompt, std::size_t max_length) {
  WriteLineForTypist(prompt);
  ShortString line;
  termios saved = {};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) {
    // Piped or redirected in, so that scripts can give it.
    line = ReadPipedLine(STDIN_FILENO, max_length);
  } else {
    line = ReadTypedLine(STDIN_FILENO, saved, max_length);
    if (TypedElsewhere()) ShowOnTerminal(STDIN_FILENO, "\n");
  }
  ConsoleEndLine();
  return line;
}

bool SecretLineIsTyped() {
  termios settings = {};
  return tcgetattr(STDIN_FILENO, &settings) == 0;
}

}  // namespace qelm::platform
