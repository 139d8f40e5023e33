#ifndef QELM_CONTAINER_FILE_CIPHER_H_
#define QELM_CONTAINER_FILE_CIPHER_H_

#include "cipher/blowfish_cbc_crypt.h"
#include "text/short_string.h"

namespace qelm {

// The cipher's setup for this run: the local date and time, fresh random bytes
// and the kernel setting of the environment variable QELM_KERNELS, which lets
// tests and benchmarks run the portable kernels on any processor. A random
// source that fails ends the run: going on without it would let two runs share
// an IV unnoticed.
CryptSetup SetupForThisRun();

// Keys the one cipher of the run with the conditioned key and seeds its IV
// from SetupForThisRun; it serves whichever direction the run takes. Its memory is held as a secret
// (platform/secret_memory.h); a cipher keyed before is ended first.
void InitCipher(const ShortString& key);
BlowfishCbcCrypt& Cipher();
// Ends the cipher and wipes its key state.
void EndCipher();

// Ends the cipher when the scope ends, by return or by the exception that
// ends a run.
struct CipherScope {
  CipherScope() = default;
  CipherScope(const CipherScope&) = delete;
  CipherScope& operator=(const CipherScope&) = delete;
  ~CipherScope() { EndCipher(); }
};

}  // namespace qelm

#endif  // QELM_CONTAINER_FILE_CIPHER_H_
