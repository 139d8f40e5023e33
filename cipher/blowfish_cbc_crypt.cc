/*
 * Encrypts and decrypts buffers of 32-bit words with Blowfish. While chaining is active, each call
 * hands all its blocks and the chain register to the CBC kernels chosen in Init, which carry the
 * chain on into the next call. Otherwise each block is transformed alone and the chain is left
 * where it was.
 */
#include "cipher/blowfish_cbc_crypt.h"

#include <cstddef>

#include "cipher/blowfish_rounds.h"

namespace qelm {
namespace {

// A positive count covers count/2 blocks rounded up; others cover none.
std::size_t BlockCount(std::int16_t count) {
  // Worked example: count 3 gives (3+1)/2 = 2 blocks, so the fourth word is transformed too; zero
  // or any negative count gives no blocks.
  return count > 0 ? static_cast<std::size_t>(count + 1) / 2 : 0;
}

}  // namespace

void BlowfishCbcCrypt::Init(const ShortString& key, const CryptSetup& setup) {
  Kernels = blowfish::ChooseCbcKernels(setup.kernels);
  BlockCrypt::Init(key, setup);
  Rounds = 16;
  SetChaining(true);
}

void BlowfishCbcCrypt::EnCrypt(std::uint32_t* buffer, std::int16_t count) {
  std::size_t blocks = BlockCount(count);
  if (!IsChaining()) {
    for (; blocks > 0; --blocks, buffer += 2) {
      blowfish::EncryptBlock(PArray, SBoxes, buffer[0], buffer[1]);
    }
    return;
  }
  Kernels.encrypt(PArray, SBoxes, buffer, blocks, Chain);
}

void BlowfishCbcCrypt::DeCrypt(std::uint32_t* buffer, std::int16_t count) {
  std::size_t blocks = BlockCount(count);
  if (!IsChaining()) {
    for (; blocks > 0; --blocks, buffer += 2) {
      blowfish::DecryptBlock(PArray, SBoxes, buffer[0], buffer[1]);
    }
    return;
  }
  Kernels.decrypt(PArray, SBoxes, buffer, blocks, Chain);
}

}  // namespace qelm
