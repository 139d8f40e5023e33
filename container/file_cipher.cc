#include "container/file_cipher.h"

#include <new>

#include "platform/secret_memory.h"
#include "runtime/environment.h"
#include "runtime/run_end.h"

namespace qelm {
namespace {

// Storage of its own rather than a std::optional, so that its bytes can be
// held in memory and wiped once the object has ended.
alignas(BlowfishCbcCrypt) unsigned char storage[sizeof(BlowfishCbcCrypt)];
BlowfishCbcCrypt* cipher = nullptr;

}  // namespace

CryptSetup SetupForThisRun() {
  CryptSetup setup{
      platform::ReadLocalDate(), platform::ReadLocalTime(), {}, EnvValue("QELM_KERNELS")};
  if (const platform::IoError error =
          platform::RandomBytes(setup.noise.data(), sizeof setup.noise)) {
    FailIo(error, "reading the random source");
  }
  return setup;
}

void InitCipher(const ShortString& key) {
  const CryptSetup setup = SetupForThisRun();
  EndCipher();
  platform::HoldSecret(storage, sizeof storage);
  // Built in place, in the memory held as a secret.
  cipher = new (storage) BlowfishCbcCrypt(Crypt::Make<BlowfishCbcCrypt>(key, setup));
}

BlowfishCbcCrypt& Cipher() { return *cipher; }

void EndCipher() {
  if (cipher == nullptr) return;
  cipher->~BlowfishCbcCrypt();
  cipher = nullptr;
  platform::ReleaseSecret(storage, sizeof storage);
}

}  // namespace qelm
