#ifndef QELM_CIPHER_BLOWFISH_ROUNDS_H_
#define QELM_CIPHER_BLOWFISH_ROUNDS_H_

// The Blowfish round function and the 16-round block transforms. They are
// always inlined, so that the buffer loops keep both halves in registers: at
// -O2 GCC would otherwise call the rounds once per block with the halves in
// memory, which makes CBC encryption a seventh slower. They work on a bare
// P-array and S-boxes, whatever filled them.

#include <cstddef>
#include <cstdint>

namespace qelm::blowfish {

// The four S-boxes, box 0 first, in one contiguous table.
using SBoxTable = std::uint32_t[4][256];

// Takes out bits 16 to 23 of a word, the one byte of F that costs two
// instructions, a shift and a mask. A kernel built for a processor with a
// one-instruction bit-field extract supplies its own.
struct ShiftAndMask {
  [[gnu::always_inline]] static std::size_t ThirdByte(std::uint32_t x) { return (x >> 16) & 0xFF; }
};

template <class Extract = ShiftAndMask>
[[gnu::always_inline]] inline std::uint32_t F(const SBoxTable& s, std::uint32_t x) {
  return ((s[0][x >> 24] + s[1][Extract::ThirdByte(x)]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
}

// `p` holds at least 18 words. The halves are not exchanged at the end: the
// published algorithm delivers the same two words in the opposite order.
template <class Extract = ShiftAndMask>
[[gnu::always_inline]] inline void EncryptBlock(const std::uint32_t* p, const SBoxTable& s,
                                                std::uint32_t& left, std::uint32_t& right) {
  left ^= p[0];
  right ^= p[1] ^ F<Extract>(s, left);
  left ^= p[2] ^ F<Extract>(s, right);
  right ^= p[3] ^ F<Extract>(s, left);
  left ^= p[4] ^ F<Extract>(s, right);
  right ^= p[5] ^ F<Extract>(s, left);
  left ^= p[6] ^ F<Extract>(s, right);
  right ^= p[7] ^ F<Extract>(s, left);
  left ^= p[8] ^ F<Extract>(s, right);
  right ^= p[9] ^ F<Extract>(s, left);
  left ^= p[10] ^ F<Extract>(s, right);
  right ^= p[11] ^ F<Extract>(s, left);
  left ^= p[12] ^ F<Extract>(s, right);
  right ^= p[13] ^ F<Extract>(s, left);
  left ^= p[14] ^ F<Extract>(s, right);
  right ^= p[15] ^ F<Extract>(s, left);
  left ^= p[16] ^ F<Extract>(s, right);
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
