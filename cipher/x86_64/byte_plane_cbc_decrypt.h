#ifndef QELM_CIPHER_X86_64_BYTE_PLANE_CBC_DECRYPT_H_
#define QELM_CIPHER_X86_64_BYTE_PLANE_CBC_DECRYPT_H_

// CBC decryption of 128 blocks at a time with AVX-512 VBMI byte permutes: each
// S-box is held as four byte planes of 256 entries, and 64 blocks look up one
// plane at once. One source is built twice: natively with AVX-512 flags, for
// the program, and emulated without them, so that the tests prove it on any
// processor. Only the whole groups go through it; the rest of a buffer goes
// through the portable kernel.

#include <cstddef>
#include <cstdint>

#include "cipher/blowfish_rounds.h"
#include "cipher/cbc_kernels.h"

namespace qelm::blowfish {

// Decrypts the whole groups of 128 blocks at the start of `buffer` in CBC mode
// and returns the number of blocks done. `chain` holds the two words of the
// ciphertext block before the first and is left at the last one done. Only
// plain pointers cross into these files: they are compiled with flags of their
// own, and an inline function of a shared header compiled there could be
// linked into code that runs anywhere.
using GroupDecrypt = std::size_t (*)(const std::uint32_t* p, const SBoxTable& s,
                                     std::uint32_t* buffer, std::size_t blocks,
                                     std::uint32_t* chain);

namespace native {
// Needs AVX-512 F, BW and VBMI.
std::size_t DecryptGroups(const std::uint32_t* p, const SBoxTable& s, std::uint32_t* buffer,
                          std::size_t blocks, std::uint32_t* chain);
}  // namespace native

namespace emulated {
// The same source without AVX-512 flags: slow, but it runs anywhere.
std::size_t DecryptGroups(const std::uint32_t* p, const SBoxTable& s, std::uint32_t* buffer,
                          std::size_t blocks, std::uint32_t* chain);
}  // namespace emulated

template <GroupDecrypt kGroups>
void BytePlaneCbcDecrypt(const std::uint32_t* p, const SBoxTable& s, std::uint32_t* buffer,
                         std::size_t blocks, CipherBlock& chain) {
  const std::size_t done = kGroups(p, s, buffer, blocks, chain.data());
  PortableCbcDecrypt(p, s, buffer + 2 * done, blocks - done, chain);
}

// Whether the native kernel is to be used here: the processor has what it
// needs, and it decrypted a fixed buffer as the portable kernel does. Decided
// once per run.
bool BytePlaneRunsHere();

}  // namespace qelm::blowfish

#endif  // QELM_CIPHER_X86_64_BYTE_PLANE_CBC_DECRYPT_H_
