#ifndef QELM_TESTS_CIPHER_SETUP_H_
#define QELM_TESTS_CIPHER_SETUP_H_

#include <cstdlib>

#include "cipher/crypt.h"

namespace qelm {

// The setup of the ciphers tests make: a fixed moment and fixed random bytes,
// so that a test's IVs are the same in every run, and the kernel setting of
// QELM_KERNELS, so that the suite's second pass runs the portable kernels.
inline CryptSetup TestSetup(CipherBlock noise = {0x0F1E2D3C, 0x4B5A6978}) {
  const char* kernels = std::getenv("QELM_KERNELS");
  return {{2026, 12, 17}, {11, 54, 45, 0}, noise, kernels != nullptr ? kernels : ""};
}

}  // namespace qelm

#endif  // QELM_TESTS_CIPHER_SETUP_H_
