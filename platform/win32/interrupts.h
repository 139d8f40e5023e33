#ifndef QELM_PLATFORM_WIN32_INTERRUPTS_H_
#define QELM_PLATFORM_WIN32_INTERRUPTS_H_

#include <cstddef>

namespace qelm::platform::win32 {

// Ctrl+C, Ctrl+Break and closing the console window remove the temporary
// output file and wipe the secrets registered before the program ends as the
// system ends it.
void InstallInterruptHandler();

// Holds the interrupt handler back while alive, so that creating or renaming
// a temporary file and registering its clean-up cannot be torn apart.
class InterruptsHeld final {
 public:
  InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
  ~InterruptsHeld();
};

// `path` must stay valid while registered; nullptr clears the registration.
void RemoveOnInterrupt(const char* path);

// Registers `count` bytes for wiping on interrupt; a count of 0 clears the
// registration of `bytes`.
void WipeOnInterrupt(void* bytes, std::size_t count);

}  // namespace qelm::platform::win32

#endif  // QELM_PLATFORM_WIN32_INTERRUPTS_H_
