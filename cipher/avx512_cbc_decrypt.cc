// GCC 12 takes the deliberately undefined pass-through operand inside some
// AVX-512 intrinsics for an uninitialised variable.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <cstddef>
#include <cstdint>

#include "cipher/blowfish_rounds.h"
#include "cipher/cbc_kernels.h"

// CBC decryption of 16 blocks per vector, their left halves in one register
// and their right halves in another. The S-boxes are looked up with permutes
// instead of gathers: on a Skylake-SP core a 16-lane gather decrypts at less
// than half the speed of the portable kernel, the permutes at 1.12 times.

namespace qelm::blowfish {
namespace {

// Vectors of 16 blocks decrypted side by side; two keep both ports of the
// vector unit busy, more gain nothing.
constexpr std::size_t kVectors = 2;
constexpr std::size_t kBlocks = 16 * kVectors;

// Entry `index` of a 256-word box in each lane. A permute picks from 32
// entries by the low five bits, and the three bits above choose among the
// eight permutes' results. Bits 8 to 31 of `index` are ignored.
[[gnu::target("avx512f"), gnu::always_inline]] inline __m512i Lookup(const std::uint32_t* box, __m512i index) {
  __m512i entries[8];
#pragma GCC unroll 8
  for (std::size_t j = 0; j < 8; ++j) {
    entries[j] = _mm512_permutex2var_epi32(_mm512_loadu_si512(box + 32 * j), index,
                                           _mm512_loadu_si512(box + 32 * j + 16));
  }
#pragma GCC unroll 3
  for (std::size_t bit = 0, count = 8; bit < 3; ++bit, count /= 2) {
    const __mmask16 high = _mm512_test_epi32_mask(index, _mm512_set1_epi32(32 << bit));
#pragma GCC unroll 4
    for (std::size_t j = 0; j < count / 2; ++j) {
      entries[j] = _mm512_mask_blend_epi32(high, entries[2 * j], entries[2 * j + 1]);
    }
  }
  return entries[0];
}

[[gnu::target("avx512f"), gnu::always_inline]] inline __m512i F(const SBoxTable& s, __m512i x) {
  const __m512i sum = _mm512_add_epi32(Lookup(s[0], _mm512_srli_epi32(x, 24)),
                                       Lookup(s[1], _mm512_srli_epi32(x, 16)));
  return _mm512_add_epi32(_mm512_xor_si512(sum, Lookup(s[2], _mm512_srli_epi32(x, 8))),
                          Lookup(s[3], x));
}

// `to` ^= key ^ F(`from`) in every lane.
[[gnu::target("avx512f"), gnu::always_inline]] inline __m512i HalfRound(const SBoxTable& s, std::uint32_t key, __m512i to,
                                         __m512i from) {
  return _mm512_xor_si512(to, _mm512_xor_si512(_mm512_set1_epi32(static_cast<int>(key)),
                                                F(s, from)));
}

// Decrypts kBlocks blocks in place. `previous` holds the ciphertext block
// before them in its last 64-bit lane, and is left holding their last one.
[[gnu::target("avx512f"), gnu::always_inline]] inline void DecryptBatch(const std::uint32_t* p, const SBoxTable& s,
                                         std::uint32_t* buffer, __m512i& previous) {
  const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
  __m512i ciphertext[2 * kVectors];
  __m512i left[kVectors];
  __m512i right[kVectors];
#pragma GCC unroll 4
  for (std::size_t v = 0; v < kVectors; ++v) {
    ciphertext[2 * v] = _mm512_loadu_si512(buffer + 32 * v);
    ciphertext[2 * v + 1] = _mm512_loadu_si512(buffer + 32 * v + 16);
    left[v] = _mm512_permutex2var_epi32(ciphertext[2 * v], even, ciphertext[2 * v + 1]);
    right[v] = _mm512_permutex2var_epi32(ciphertext[2 * v], odd, ciphertext[2 * v + 1]);
    right[v] = _mm512_xor_si512(right[v], _mm512_set1_epi32(static_cast<int>(p[17])));
  }
  // Rolled, as in the portable kernel: the unrolled rounds overflow the
  // decoded-instruction cache.
#pragma GCC unroll 1
  for (std::size_t i = 16; i >= 2; i -= 2) {
#pragma GCC unroll 4
    for (std::size_t v = 0; v < kVectors; ++v) left[v] = HalfRound(s, p[i], left[v], right[v]);
#pragma GCC unroll 4
    for (std::size_t v = 0; v < kVectors; ++v) right[v] = HalfRound(s, p[i - 1], right[v], left[v]);
  }
  const __m512i first_eight = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const __m512i last_eight = _mm512_add_epi32(first_eight, _mm512_set1_epi32(8));
#pragma GCC unroll 4
  for (std::size_t v = 0; v < kVectors; ++v) {
    left[v] = _mm512_xor_si512(left[v], _mm512_set1_epi32(static_cast<int>(p[0])));
    const __m512i blocks[2] = {_mm512_permutex2var_epi32(left[v], first_eight, right[v]),
                               _mm512_permutex2var_epi32(left[v], last_eight, right[v])};
    // Each block takes in the ciphertext block one 64-bit lane before it.
    const __m512i before[2] = {_mm512_alignr_epi64(ciphertext[2 * v], previous, 7),
                               _mm512_alignr_epi64(ciphertext[2 * v + 1], ciphertext[2 * v], 7)};
    _mm512_storeu_si512(buffer + 32 * v, _mm512_xor_si512(blocks[0], before[0]));
    _mm512_storeu_si512(buffer + 32 * v + 16, _mm512_xor_si512(blocks[1], before[1]));
    previous = ciphertext[2 * v + 1];
  }
}

}  // namespace

[[gnu::target("avx512f")]] void Avx512CbcDecrypt(const std::uint32_t* p, const SBoxTable& s,
                                                 std::uint32_t* buffer, std::size_t blocks,
                                                 ChainBlock& chain) {
  if (blocks < kBlocks) {
    PortableCbcDecrypt(p, s, buffer, blocks, chain);
    return;
  }
  __m512i previous = _mm512_set1_epi64(static_cast<long long>(
      std::uint64_t{chain[1]} << 32 | chain[0]));
  for (; blocks >= kBlocks; blocks -= kBlocks, buffer += 2 * kBlocks) {
    DecryptBatch(p, s, buffer, previous);
  }
  const __m128i last = _mm512_extracti32x4_epi32(previous, 3);
  chain = {static_cast<std::uint32_t>(_mm_extract_epi32(last, 2)),
           static_cast<std::uint32_t>(_mm_extract_epi32(last, 3))};
  PortableCbcDecrypt(p, s, buffer, blocks, chain);
}

}  // namespace qelm::blowfish
