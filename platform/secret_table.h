#ifndef QELM_PLATFORM_SECRET_TABLE_H_
#define QELM_PLATFORM_SECRET_TABLE_H_

#include <cstddef>

#include "platform/secret_memory.h"

namespace qelm::platform {

// The secrets an interrupt wipes before the program ends: a fixed table, which
// an interrupt handler can walk. Whoever changes it holds interrupts back.
class SecretTable final {
 public:
  // Registers `count` bytes; a count of 0 forgets `bytes`. Nested scopes hold
  // the run's secrets (the key text, the conditioned key, the cipher and the
  // buffers they pass through), far fewer than fit; those past them are wiped
  // only where the program ends normally.
  void Set(void* bytes, std::size_t count) {
    for (Entry& entry : entries_) {
      if (count == 0 && entry.bytes == bytes) {
        entry = {};
        return;
      }
      if (count != 0 && entry.bytes == nullptr) {
        entry = {bytes, count};
        return;
      }
    }
  }

  void WipeAll() const {
    for (const Entry& entry : entries_) {
      if (entry.bytes != nullptr) Wipe(entry.bytes, entry.count);
    }
  }

 private:
  struct Entry {
    void* bytes;
    std::size_t count;
  };
  Entry entries_[16] = {};
};

}  // namespace qelm::platform

#endif  // QELM_PLATFORM_SECRET_TABLE_H_
