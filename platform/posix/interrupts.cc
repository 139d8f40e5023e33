#include "platform/posix/interrupts.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/secret_table.h"

namespace qelm::platform::posix {
namespace {

// Every signal that ends the program by default and can be caught, but for
// those that report a fault in the program itself (SIGSEGV, SIGBUS, ...) and
// SIGPIPE, which the console ignores.
constexpr int kInterruptSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1,
                                     SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXFSZ};

// Read by the signal handler, hence plain pointers written with signals held.
const char* volatile path_to_remove = nullptr;
volatile int terminal_fd = -1;
const termios* volatile terminal_settings = nullptr;
const termios* volatile raw_settings = nullptr;
struct sigaction stop_action_before = {};

SecretTable secrets;

sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kInterruptSignals) sigaddset(&set, signal_number);
  return set;
}

void OnInterrupt(int signal_number) {
  if (path_to_remove != nullptr) unlink(path_to_remove);
  secrets.WipeAll();
  if (terminal_settings != nullptr) tcsetattr(terminal_fd, TCSAFLUSH, terminal_settings);
  // End the way the signal would have ended the program, so that the caller
  // sees the signal and not an exit code.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void InstallStopHandler();

void OnStop(int) {
  const int saved_errno = errno;
  if (terminal_settings != nullptr) tcsetattr(terminal_fd, TCSADRAIN, terminal_settings);
  // Stopped by the signal's own action, which waits while it is blocked here.
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // Continued: on again where the program was.
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  InstallStopHandler();
  if (raw_settings != nullptr) tcsetattr(terminal_fd, TCSADRAIN, raw_settings);
  errno = saved_errno;
}

void InstallStopHandler() {
  struct sigaction action = {};
  action.sa_handler = OnStop;
  // An interrupt that comes while stopped ends the program once it has
  // continued, with the terminal as the user had it.
  action.sa_mask = InterruptSet();
  sigaction(SIGTSTP, &action, nullptr);
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  action.sa_mask = InterruptSet();
  for (int signal_number : kInterruptSignals) {
    struct sigaction previous = {};
    sigaction(signal_number, nullptr, &previous);
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (previous.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
  }
}

InterruptsHeld::InterruptsHeld() {
  const sigset_t set = InterruptSet();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

InterruptsHeld::~InterruptsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void RemoveOnInterrupt(const char* path) {
  InterruptsHeld held;
  path_to_remove = path;
}

void WipeOnInterrupt(void* bytes, std::size_t count) {
  InterruptsHeld held;
  secrets.Set(bytes, count);
}

void RestoreTerminalOnInterrupt(int fd, const termios* settings) {
  InterruptsHeld held;
  terminal_fd = fd;
  terminal_settings = settings;
}

void KeepRawModeAcrossStops(const termios* raw) {
  InterruptsHeld held;
  if (raw != nullptr) {
    raw_settings = raw;
    sigaction(SIGTSTP, nullptr, &stop_action_before);
    if (stop_action_before.sa_handler != SIG_IGN) InstallStopHandler();
  } else {
    sigaction(SIGTSTP, &stop_action_before, nullptr);
    raw_settings = nullptr;
  }
}

}  // namespace qelm::platform::posix
