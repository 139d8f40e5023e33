#include "platform/secret_memory.h"

namespace qelm::platform {

// Deeper than a run's stack goes.
constexpr std::size_t kRunStackDepth = 64 * 1024;

// Not inlined, so that its frame lies below the caller's, over the frames of
// the functions the caller has returned from.
[[gnu::noinline]] void WipeStackBelow() {
  char stack[kRunStackDepth];
  Wipe(stack, sizeof stack);
}

}  // namespace qelm::platform
