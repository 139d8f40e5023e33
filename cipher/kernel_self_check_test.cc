/*
 * Checks that DecryptsLikePortable accepts the portable decryption kernel and rejects kernels that
 * each differ from it in one place: the last block, block 64, the chain alone, or encrypting
 * instead of decrypting.
 */
#include "cipher/kernel_self_check.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace qelm::blowfish {
namespace {

// The portable kernel with one fault injected.
void WrongInTheLastBlock(const std::uint32_t* p, const SBoxTable& s, std::uint32_t* buffer,
                         std::size_t blocks, CipherBlock& chain) {
  PortableCbcDecrypt(p, s, buffer, blocks, chain);
  // Flips the top bit of the last block's right word; with the check's 259 blocks that is word
  // 517.
  if (blocks > 0) buffer[2 * blocks - 1] ^= 0x80000000;
}

void WrongInTheSecondBatch(const std::uint32_t* p, const SBoxTable& s, std::uint32_t* buffer,
                           std::size_t blocks, CipherBlock& chain) {
  PortableCbcDecrypt(p, s, buffer, blocks, chain);
  // Word 128 is the left word of block 64, which the check's 259 blocks always reach.
  if (blocks > 64) buffer[2 * 64] ^= 1;
}

void WrongChain(const std::uint32_t* p, const SBoxTable& s, std::uint32_t* buffer,
                std::size_t blocks, CipherBlock& chain) {
  PortableCbcDecrypt(p, s, buffer, blocks, chain);
  // The buffer comes out right, so only the chain comparison can reject this kernel.
  chain[0] ^= 1;
}

void Encrypts(const std::uint32_t* p, const SBoxTable& s, std::uint32_t* buffer, std::size_t blocks,
              CipherBlock& chain) {
  // Both the buffer and the chain differ from decryption's.
  PortableCbcEncrypt(p, s, buffer, blocks, chain);
}

TEST(KernelSelfCheckTest, AcceptsExactlyTheKernelsThatDecryptAsThePortableOne) {
  EXPECT_TRUE(DecryptsLikePortable(PortableCbcDecrypt));
  for (const CbcLoop faulty : {WrongInTheLastBlock, WrongInTheSecondBatch, WrongChain, Encrypts}) {
    EXPECT_FALSE(DecryptsLikePortable(faulty));
  }
}

}  // namespace
}  // namespace qelm::blowfish
