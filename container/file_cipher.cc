#include "container/file_cipher.h"

#include <new>

#include "platform/secret_memory.h"

namespace qelm {
namespace {

// Storage of its own rather than a std::optional, so that its bytes can be
// held in memory and wiped once the object has ended.
alignas(BlowfishCbcCrypt) unsigned char storage[sizeof(BlowfishCbcCrypt)];
BlowfishCbcCrypt* cipher = nullptr;

}  // namespace

void InitCipher(const ShortString& key) {
  EndCipher();
  platform::HoldSecret(storage, sizeof storage);
  // Built in place, in the memory held as a secret.
  cipher = new (storage) BlowfishCbcCrypt(Crypt::Make<BlowfishCbcCrypt>(key));
}

BlowfishCbcCrypt& Cipher() { return *cipher; }

void EndCipher() {
  if (cipher == nullptr) return;
  cipher->~BlowfishCbcCrypt();
  cipher = nullptr;
  platform::ReleaseSecret(storage, sizeof storage);
}

}  // namespace qelm
