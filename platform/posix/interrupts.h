#ifndef QELM_PLATFORM_POSIX_INTERRUPTS_H_
#define QELM_PLATFORM_POSIX_INTERRUPTS_H_

#include <signal.h>
#include <termios.h>

#include <cstddef>

namespace qelm::platform::posix {

// The signals that end the program (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1,
// SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF and SIGXFSZ, the last sent for a write
// past the file size limit) remove the temporary output file, wipe the secrets
// registered and restore the terminal before the program ends by that signal. A signal ignored when the
// program starts stays ignored; SIGXFSZ ignored, such a write fails instead.
void InstallInterruptHandlers();

// Blocks the interrupting signals while alive, so that creating a resource and
// registering its clean-up cannot be torn apart.
class InterruptsHeld final {
 public:
  InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
  ~InterruptsHeld();

 private:
  sigset_t previous_;
};

// `path` must stay valid while registered; nullptr clears the registration.
void RemoveOnInterrupt(const char* path);
// Registers `count` bytes for wiping on interrupt; a count of 0 clears the
// registration of `bytes`.
void WipeOnInterrupt(void* bytes, std::size_t count);
// `settings` must stay valid while registered; nullptr clears the registration.
void RestoreTerminalOnInterrupt(int fd, const termios* settings);
// While `raw` is registered, a SIGTSTP (sent by kill: a terminal in raw mode
// sends none) puts back the settings registered above before the program
// stops, and `raw` once it continues, as full-screen programs do. A SIGTSTP
// ignored from the start stays ignored. `raw` must stay valid while
// registered; nullptr clears the registration.
void KeepRawModeAcrossStops(const termios* raw);

}  // namespace qelm::platform::posix

#endif  // QELM_PLATFORM_POSIX_INTERRUPTS_H_
