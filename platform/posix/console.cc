#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/interrupts.h"

// The console channel is standard output. The cursor is taken to stand in the
// first column at start-up, and a missing console is never an error.
namespace qelm::platform {
namespace {

constexpr int kDefaultWidth = 80;

char pending[4096];
std::size_t pending_length = 0;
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

int TerminalWidth() {
  winsize size = {};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return kDefaultWidth;
}

// One line from `fd` up to a line end or the end of input; CR ends it too.
ShortString ReadLine(int fd, std::size_t max_length) {
  ShortString line;
  bool line_ended = false;
  char c;
  for (;;) {
    const ssize_t got = read(fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') break;
    if (c == '\r') line_ended = true;
    if (!line_ended && line.size() < max_length) line += c;
  }
  return line;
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

int CursorColumn() { return 0; }

void ConsoleFlush() {
  WriteAll(STDOUT_FILENO, pending, pending_length);
  pending_length = 0;
}

void ConsoleWrite(std::string_view text) {
  while (!text.empty()) {
    if (pending_length == sizeof pending) ConsoleFlush();
    const std::size_t count = std::min(text.size(), sizeof pending - pending_length);
    std::memcpy(pending + pending_length, text.data(), count);
    pending_length += count;
    text.remove_prefix(count);
  }
}

void ConsoleEndLine() {
  ConsoleWrite(kLineEnd);
  ConsoleFlush();
}

void StandardOutputWrite(std::string_view text) {
  ConsoleFlush();
  WriteAll(STDOUT_FILENO, text.data(), text.size());
}

ShortString ReadSecretLine(std::size_t max_length) {
  ConsoleFlush();
  // A pass phrase piped or redirected in is taken from there, so that scripts
  // can give it; one typed is read from the terminal without echo.
  const int tty = isatty(STDIN_FILENO) ? open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  termios saved = {};
  if (tty < 0 || tcgetattr(tty, &saved) != 0) {
    if (tty >= 0) close(tty);
    const ShortString line = ReadLine(STDIN_FILENO, max_length);
    ConsoleEndLine();
    return line;
  }
  // The terminal keeps its own line editing; only the echo goes.
  termios silent = saved;
  silent.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
  posix::RestoreTerminalOnInterrupt(tty, &saved);
  tcsetattr(tty, TCSAFLUSH, &silent);
  const ShortString line = ReadLine(tty, max_length);
  tcsetattr(tty, TCSAFLUSH, &saved);
  posix::RestoreTerminalOnInterrupt(-1, nullptr);
  close(tty);
  ConsoleEndLine();
  return line;
}

}  // namespace qelm::platform
