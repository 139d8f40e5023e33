#ifndef QELM_PLATFORM_POSIX_INTERRUPTS_H_
#define QELM_PLATFORM_POSIX_INTERRUPTS_H_

#include <signal.h>
#include <termios.h>

namespace qelm::platform::posix {

// SIGINT, SIGTERM and SIGHUP remove the temporary output file and give the
// terminal its echo back before the program ends as the signal demands.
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
// `settings` must stay valid while registered; nullptr clears the registration.
void RestoreTerminalOnInterrupt(int fd, const termios* settings);

}  // namespace qelm::platform::posix

#endif  // QELM_PLATFORM_POSIX_INTERRUPTS_H_
