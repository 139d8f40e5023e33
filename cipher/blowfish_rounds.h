#ifndef QELM_CIPHER_BLOWFISH_ROUNDS_H_
#define QELM_CIPHER_BLOWFISH_ROUNDS_H_

// The Blowfish round function and the 16-round block transforms. They are
// always inlined, so that the buffer loops keep both halves in registers: at
// -O2 GCC would otherwise call the rounds once per block with the halves in
// memory, which makes CBC encryption a seventh slower. They work on a bare
// P-array and S-boxes, whatever filled them.

#include <cstdint>

namespace qelm::blowfish {

// The four S-boxes, box 0 first, in one contiguous table.
using SBoxTable = std::uint32_t[4][256];

[[gnu::always_inline]] inline std::uint32_t F(const SBoxTable& s, std::uint32_t x) {
  return ((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
}

// `p` holds at least 18 words. The halves are not exchanged at the end: the
// published algorithm delivers the same two words in the opposite order.
[[gnu::always_inline]] inline void EncryptBlock(const std::uint32_t* p, const SBoxTable& s,
                                                std::uint32_t& left, std::uint32_t& right) {
  left ^= p[0];
  right ^= p[1] ^ F(s, left);
  left ^= p[2] ^ F(s, right);
  right ^= p[3] ^ F(s, left);
  left ^= p[4] ^ F(s, right);
  right ^= p[5] ^ F(s, left);
  left ^= p[6] ^ F(s, right);
  right ^= p[7] ^ F(s, left);
  left ^= p[8] ^ F(s, right);
  right ^= p[9] ^ F(s, left);
  left ^= p[10] ^ F(s, right);
  right ^= p[11] ^ F(s, left);
  left ^= p[12] ^ F(s, right);
  right ^= p[13] ^ F(s, left);
  left ^= p[14] ^ F(s, right);
  right ^= p[15] ^ F(s, left);
  left ^= p[16] ^ F(s, right);
  right ^= p[17];
}

// The exact inverse of EncryptBlock.
[[gnu::always_inline]] inline void DecryptBlock(const std::uint32_t* p, const SBoxTable& s,
                                                std::uint32_t& left, std::uint32_t& right) {
  right ^= p[17];
  left ^= p[16] ^ F(s, right);
  right ^= p[15] ^ F(s, left);
  left ^= p[14] ^ F(s, right);
  right ^= p[13] ^ F(s, left);
  left ^= p[12] ^ F(s, right);
  right ^= p[11] ^ F(s, left);
  left ^= p[10] ^ F(s, right);
  right ^= p[9] ^ F(s, left);
  left ^= p[8] ^ F(s, right);
  right ^= p[7] ^ F(s, left);
  left ^= p[6] ^ F(s, right);
  right ^= p[5] ^ F(s, left);
  left ^= p[4] ^ F(s, right);
  right ^= p[3] ^ F(s, left);
  left ^= p[2] ^ F(s, right);
  right ^= p[1] ^ F(s, left);
  left ^= p[0];
}

}  // namespace qelm::blowfish

#endif  // QELM_CIPHER_BLOWFISH_ROUNDS_H_
