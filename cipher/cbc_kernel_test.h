#ifndef QELM_CIPHER_CBC_KERNEL_TEST_H_
#define QELM_CIPHER_CBC_KERNEL_TEST_H_

// The tests every CBC kernel passes, against plain CBC one block after the
// other. The kernels this processor runs are instantiated in
// cbc_kernels_test.cc; a kernel the program never uses, such as an emulated
// one, is instantiated beside its own tests.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cipher/blowfish_cbc_crypt.h"
#include "cipher/cbc_kernels.h"
#include "cipher/key_conditioning.h"
#include "tests/cipher_setup.h"
#include "tests/known_answers.h"

namespace qelm::blowfish::kernel_tests {

using Words = std::vector<std::uint32_t>;

class KeyState : public BlowfishCbcCrypt {
 public:
  using BlowfishCbcCrypt::PArray;
  using BlowfishCbcCrypt::SBoxes;
};

// The key state the key "secret" builds.
inline const KeyState& Secret() {
  static const KeyState state = Crypt::Make<KeyState>(ConditionKey("secret"), TestSetup());
  return state;
}

struct Kernel {
  bool encrypting;
  CbcKernel kernel;
};

inline void PrintTo(const Kernel& kernel, std::ostream* out) {
  *out << (kernel.encrypting ? "encryption kernel " : "decryption kernel ") << kernel.kernel.name;
}

inline std::string KernelName(const ::testing::TestParamInfo<Kernel>& kernel) {
  std::string name = std::string(kernel.param.encrypting ? "Encrypt_" : "Decrypt_") +
                     kernel.param.kernel.name;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

class CbcKernelTest : public ::testing::TestWithParam<Kernel> {
 protected:
  void Run(std::uint32_t* buffer, std::size_t blocks, CipherBlock& chain) const {
    GetParam().kernel.loop(Secret().PArray, Secret().SBoxes, buffer, blocks, chain);
  }

  void Reference(std::uint32_t* buffer, std::size_t blocks, CipherBlock& chain) const {
    (GetParam().encrypting ? ReferenceEncrypt : ReferenceDecrypt)(buffer, blocks, chain);
  }

  static Words Pattern(std::size_t size) {
    Words words(size);
    for (std::size_t i = 0; i < size; ++i) words[i] = static_cast<std::uint32_t>(i * 0x9E3779B9u);
    return words;
  }

  static constexpr CipherBlock kIV = qelm::testing::kKnownIV;

 private:
  // Plain CBC, one block after the other, as every kernel must come out.
  static void ReferenceEncrypt(std::uint32_t* buffer, std::size_t blocks, CipherBlock& chain) {
    for (; blocks > 0; --blocks, buffer += 2) {
      buffer[0] ^= chain[0];
      buffer[1] ^= chain[1];
      EncryptBlock(Secret().PArray, Secret().SBoxes, buffer[0], buffer[1]);
      chain = {buffer[0], buffer[1]};
    }
  }

  static void ReferenceDecrypt(std::uint32_t* buffer, std::size_t blocks, CipherBlock& chain) {
    for (; blocks > 0; --blocks, buffer += 2) {
      const CipherBlock ciphertext = {buffer[0], buffer[1]};
      DecryptBlock(Secret().PArray, Secret().SBoxes, buffer[0], buffer[1]);
      buffer[0] ^= chain[0];
      buffer[1] ^= chain[1];
      chain = ciphertext;
    }
  }
};

}  // namespace qelm::blowfish::kernel_tests

#endif  // QELM_CIPHER_CBC_KERNEL_TEST_H_
