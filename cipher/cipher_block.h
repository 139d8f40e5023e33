#ifndef QELM_CIPHER_CIPHER_BLOCK_H_
#define QELM_CIPHER_CIPHER_BLOCK_H_

#include <array>
#include <cstdint>

namespace qelm {

// Eight bytes as two little-endian words, word 0 first: a block, an IV or the
// chain that links one block to the next.
using CipherBlock = std::array<std::uint32_t, 2>;

}  // namespace qelm

#endif  // QELM_CIPHER_CIPHER_BLOCK_H_
