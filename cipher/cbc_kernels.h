#ifndef QELM_CIPHER_CBC_KERNELS_H_
#define QELM_CIPHER_CBC_KERNELS_H_

// The loops that run CBC over whole buffers. A processor with instructions
// that pay off gets a loop built for them; every loop gives the same bytes as
// the portable one, which runs anywhere.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "cipher/blowfish_rounds.h"
#include "cipher/cipher_block.h"

namespace qelm::blowfish {

// CBC over `blocks` whole blocks of `buffer`, in place, with the P-array `p`
// and the S-boxes `s`. `chain` holds the ciphertext block before the first
// and is left at the last one, so consecutive calls form one chain.
using CbcLoop = void (*)(const std::uint32_t* p, const SBoxTable& s, std::uint32_t* buffer,
                         std::size_t blocks, CipherBlock& chain);

struct CbcKernel {
  const char* name;
  // Whether this processor has the instructions the loop is built with.
  bool (*runs_here)();
  CbcLoop loop;
};

// For the kernels that need no particular instructions.
inline bool RunsAnywhere() { return true; }

// Every kernel built for this processor family, the preferred first; the last
// is the portable one.
std::span<const CbcKernel> EncryptionKernels();
std::span<const CbcKernel> DecryptionKernels();

struct CbcKernelChoice {
  CbcLoop encrypt;
  CbcLoop decrypt;
};

// Each direction's first kernel that runs here; the portable ones when
// `setting` is "portable".
CbcKernelChoice ChooseCbcKernels(std::string_view setting);

void PortableCbcEncrypt(const std::uint32_t* p, const SBoxTable& s, std::uint32_t* buffer,
                        std::size_t blocks, CipherBlock& chain);
void PortableCbcDecrypt(const std::uint32_t* p, const SBoxTable& s, std::uint32_t* buffer,
                        std::size_t blocks, CipherBlock& chain);

// The encryption chain of every encryption kernel, each with its own way of
// taking a byte out of a word. Each block waits for the one before, so the
// chain is as fast as one block's rounds.
template <class Extract>
[[gnu::always_inline]] inline void EncryptChain(const std::uint32_t* p, const SBoxTable& s,
                                                std::uint32_t* buffer, std::size_t blocks,
                                                CipherBlock& chain) {
  std::uint32_t chain0 = chain[0];
  std::uint32_t chain1 = chain[1];
  for (; blocks > 0; --blocks, buffer += 2) {
    std::uint32_t left = buffer[0] ^ chain0;
    std::uint32_t right = buffer[1] ^ chain1;
    EncryptBlock<Extract>(p, s, left, right);
    buffer[0] = chain0 = left;
    buffer[1] = chain1 = right;
  }
  chain = {chain0, chain1};
}

}  // namespace qelm::blowfish

#endif  // QELM_CIPHER_CBC_KERNELS_H_
