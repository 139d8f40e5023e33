#include "platform/platform.h"

namespace qelm::platform {

// A POSIX program runs on the terminal it was started from, which outlives it.
void EnterDirectoryOfInput(std::string_view /*path*/) {}
void HoldWindowUntilKey(std::string_view /*prompt*/) {}

}  // namespace qelm::platform
