// Compiled twice, into the namespace QELM_BYTE_PLANE_NAMESPACE names: natively
// with AVX-512 flags and emulated by SIMDe without them (see CMakeLists.txt).

#include "cipher/x86_64/byte_plane_cbc_decrypt.h"

#include <simde/x86/avx512.h>

#include <cstddef>
#include <cstdint>

#include "cipher/blowfish_rounds.h"
#include "platform/secret_memory.h"

namespace qelm::blowfish::QELM_BYTE_PLANE_NAMESPACE {
namespace {

using Vector = simde__m512i;
using Mask = simde__mmask64;

// Blocks of a batch: one per byte of a vector.
constexpr std::size_t kLanes = 64;
// Two batches run side by side, so that every table vector loaded serves both.
constexpr std::size_t kGroupBlocks = 2 * kLanes;
constexpr std::size_t kGroupVectors = kGroupBlocks * 8 / sizeof(Vector);

// One 32-bit word of every lane as four planes of bytes, least significant
// first: byte i of plane k is byte k of lane i's word.
struct Planes {
  Vector byte[4];
};

struct Batch {
  Planes left;
  Planes right;
};

// Byte k of the entries of S-box b: table[b][k][j] holds entries 64j to 64j+63.
using Tables = Vector[4][4][4];

[[gnu::always_inline]] inline Vector Load(const std::uint32_t* words) {
  return simde_mm512_loadu_si512(words);
}

[[gnu::always_inline]] inline void Store(std::uint32_t* words, Vector vector) {
  simde_mm512_storeu_si512(words, vector);
}

[[gnu::always_inline]] inline Vector Bytes(const std::uint8_t (&bytes)[64]) {
  return simde_mm512_loadu_si512(bytes);
}

void BuildTables(const SBoxTable& s, Tables& tables) {
  // Byte k of words 0 to 31 of a pair of vectors, in the lower and the upper
  // half alike.
  std::uint8_t every_fourth[64];
  for (std::size_t i = 0; i < 64; ++i) every_fourth[i] = static_cast<std::uint8_t>(4 * (i % 32));
  const Mask upper_half = ~Mask{0} << 32;
  for (std::size_t b = 0; b < 4; ++b) {
    for (std::size_t k = 0; k < 4; ++k) {
      const Vector index =
          simde_mm512_add_epi8(Bytes(every_fourth), simde_mm512_set1_epi8(static_cast<char>(k)));
      for (std::size_t j = 0; j < 4; ++j) {
        const std::uint32_t* words = &s[b][64 * j];
        const Vector lower = simde_mm512_permutex2var_epi8(Load(words), index, Load(words + 16));
        const Vector upper =
            simde_mm512_permutex2var_epi8(Load(words + 32), index, Load(words + 48));
        tables[b][k][j] = simde_mm512_mask_blend_epi8(upper_half, lower, upper);
      }
    }
  }
}

// Byte k of S-box entries for 64 indices at once: entries 0 to 127 and 128 to
// 255 each from two vectors, chosen by the index's top bit.
[[gnu::always_inline]] inline Vector LookUp(const Vector (&plane)[4], Vector index, Mask high) {
  return simde_mm512_mask_blend_epi8(high, simde_mm512_permutex2var_epi8(plane[0], index, plane[1]),
                                     simde_mm512_permutex2var_epi8(plane[2], index, plane[3]));
}

// sum += addend for one byte plane of a 32-bit addition: `carry` comes in
// from the plane below and goes out to the one above.
[[gnu::always_inline]] inline void AddWithCarry(Vector& sum, Vector addend, Mask& carry) {
  const Vector plain = simde_mm512_add_epi8(sum, addend);
  const Mask wrapped = simde_mm512_cmplt_epu8_mask(plain, addend);
  // A byte that wrapped is at most 254, so the carry coming in cannot wrap it
  // again; a byte of 255 that it wraps carries instead.
  sum = simde_mm512_mask_add_epi8(plain, carry, plain, simde_mm512_set1_epi8(1));
  carry = wrapped | simde_mm512_mask_cmpeq_epi8_mask(carry, sum, simde_mm512_setzero_si512());
}

// F of both batches' words: ((S0[byte 3] + S1[byte 2]) ^ S2[byte 1]) + S3[byte 0].
[[gnu::always_inline]] inline void F(const Tables& t, const Planes& xa, const Planes& xb,
                                     Planes& fa, Planes& fb) {
  Mask high_a = simde_mm512_movepi8_mask(xa.byte[3]);
  Mask high_b = simde_mm512_movepi8_mask(xb.byte[3]);
#pragma GCC unroll 4
  for (std::size_t k = 0; k < 4; ++k) {
    fa.byte[k] = LookUp(t[0][k], xa.byte[3], high_a);
    fb.byte[k] = LookUp(t[0][k], xb.byte[3], high_b);
  }
  high_a = simde_mm512_movepi8_mask(xa.byte[2]);
  high_b = simde_mm512_movepi8_mask(xb.byte[2]);
  Mask carry_a = 0;
  Mask carry_b = 0;
#pragma GCC unroll 4
  for (std::size_t k = 0; k < 4; ++k) {
    AddWithCarry(fa.byte[k], LookUp(t[1][k], xa.byte[2], high_a), carry_a);
    AddWithCarry(fb.byte[k], LookUp(t[1][k], xb.byte[2], high_b), carry_b);
  }
  high_a = simde_mm512_movepi8_mask(xa.byte[1]);
  high_b = simde_mm512_movepi8_mask(xb.byte[1]);
#pragma GCC unroll 4
  for (std::size_t k = 0; k < 4; ++k) {
    fa.byte[k] = simde_mm512_xor_si512(fa.byte[k], LookUp(t[2][k], xa.byte[1], high_a));
    fb.byte[k] = simde_mm512_xor_si512(fb.byte[k], LookUp(t[2][k], xb.byte[1], high_b));
  }
  high_a = simde_mm512_movepi8_mask(xa.byte[0]);
  high_b = simde_mm512_movepi8_mask(xb.byte[0]);
  carry_a = 0;
  carry_b = 0;
#pragma GCC unroll 4
  for (std::size_t k = 0; k < 4; ++k) {
    AddWithCarry(fa.byte[k], LookUp(t[3][k], xa.byte[0], high_a), carry_a);
    AddWithCarry(fb.byte[k], LookUp(t[3][k], xb.byte[0], high_b), carry_b);
  }
}

// word ^= key for every lane.
[[gnu::always_inline]] inline void XorKey(Planes& word, std::uint32_t key) {
#pragma GCC unroll 4
  for (std::size_t k = 0; k < 4; ++k) {
    word.byte[k] = simde_mm512_xor_si512(
        word.byte[k], simde_mm512_set1_epi8(static_cast<char>(key >> (8 * k))));
  }
}

// y ^= key ^ F(x) in both batches.
[[gnu::always_inline]] inline void HalfRound(const Tables& t, std::uint32_t key, const Planes& xa,
                                             const Planes& xb, Planes& ya, Planes& yb) {
  Planes fa;
  Planes fb;
  F(t, xa, xb, fa, fb);
#pragma GCC unroll 4
  for (std::size_t k = 0; k < 4; ++k) {
    ya.byte[k] = simde_mm512_xor_si512(ya.byte[k], fa.byte[k]);
    yb.byte[k] = simde_mm512_xor_si512(yb.byte[k], fb.byte[k]);
  }
  XorKey(ya, key);
  XorKey(yb, key);
}

// The blocks' rounds without the chaining, as DecryptBlock runs them.
[[gnu::always_inline]] inline void DecryptBatches(const std::uint32_t* p, const Tables& t,
                                                  Batch& a, Batch& b) {
  XorKey(a.right, p[17]);
  XorKey(b.right, p[17]);
  // The rounds stay a loop: unrolled, they no longer fit the decoded-op cache.
#pragma GCC unroll 1
  for (std::size_t i = 16; i >= 2; i -= 2) {
    HalfRound(t, p[i], a.right, b.right, a.left, b.left);
    HalfRound(t, p[i - 1], a.left, b.left, a.right, b.right);
  }
  XorKey(a.left, p[0]);
  XorKey(b.left, p[0]);
}

// Vector q of eight takes byte q of each of a vector's eight blocks into its
// qword q, and back: the byte transpose of every qword of the eight.
[[gnu::always_inline]] inline void TransposeBytes(Vector (&v)[8]) {
  std::uint8_t order[64];
  for (std::size_t i = 0; i < 64; ++i) order[i] = static_cast<std::uint8_t>(8 * (i % 8) + i / 8);
  const Vector index = Bytes(order);
#pragma GCC unroll 8
  for (Vector& vector : v) vector = simde_mm512_permutexvar_epi8(index, vector);
}

// Qword q of vector v goes to qword v of vector q, an 8 by 8 transpose in
// three steps of pairs.
[[gnu::always_inline]] inline void TransposeQwords(Vector (&v)[8]) {
  Vector u[8];
#pragma GCC unroll 4
  for (std::size_t i = 0; i < 8; i += 2) {
    u[i] = simde_mm512_unpacklo_epi64(v[i], v[i + 1]);
    u[i + 1] = simde_mm512_unpackhi_epi64(v[i], v[i + 1]);
  }
  const Vector pairs_low = simde_mm512_set_epi64(13, 12, 5, 4, 9, 8, 1, 0);
  const Vector pairs_high = simde_mm512_set_epi64(15, 14, 7, 6, 11, 10, 3, 2);
  Vector w[8];
  constexpr std::size_t kFirstOfPairs[] = {0, 1, 4, 5};
#pragma GCC unroll 4
  for (const std::size_t i : kFirstOfPairs) {
    w[i] = simde_mm512_permutex2var_epi64(u[i], pairs_low, u[i + 2]);
    w[i + 2] = simde_mm512_permutex2var_epi64(u[i], pairs_high, u[i + 2]);
  }
  const Vector halves_low = simde_mm512_set_epi64(11, 10, 9, 8, 3, 2, 1, 0);
  const Vector halves_high = simde_mm512_set_epi64(15, 14, 13, 12, 7, 6, 5, 4);
#pragma GCC unroll 4
  for (std::size_t i = 0; i < 4; ++i) {
    v[i] = simde_mm512_permutex2var_epi64(w[i], halves_low, w[i + 4]);
    v[i + 4] = simde_mm512_permutex2var_epi64(w[i], halves_high, w[i + 4]);
  }
}

// Eight vectors of eight blocks each, as they lie in memory, into planes:
// plane q is byte q of every block, bytes 0 to 3 the left word's.
[[gnu::always_inline]] inline Batch ToPlanes(Vector (&v)[8]) {
  TransposeBytes(v);
  TransposeQwords(v);
  return {{{v[0], v[1], v[2], v[3]}}, {{v[4], v[5], v[6], v[7]}}};
}

[[gnu::always_inline]] inline void FromPlanes(const Batch& batch, Vector (&v)[8]) {
  for (std::size_t k = 0; k < 4; ++k) {
    v[k] = batch.left.byte[k];
    v[k + 4] = batch.right.byte[k];
  }
  TransposeQwords(v);
  TransposeBytes(v);
}

void DecryptGroup(const std::uint32_t* p, const Tables& tables, std::uint32_t* buffer,
                  std::uint32_t* chain) {
  constexpr std::size_t kWords = sizeof(Vector) / 4;
  Vector first[8];
  Vector second[8];
  for (std::size_t v = 0; v < 8; ++v) {
    first[v] = Load(buffer + kWords * v);
    second[v] = Load(buffer + kWords * (v + 8));
  }
  Batch a = ToPlanes(first);
  Batch b = ToPlanes(second);
  DecryptBatches(p, tables, a, b);
  Vector plain[2][8];
  FromPlanes(a, plain[0]);
  FromPlanes(b, plain[1]);

  // Each block takes the ciphertext block before it, which is still in the
  // buffer as long as the vectors are written back from the last one down.
  const std::uint64_t previous_chain = chain[0] | std::uint64_t{chain[1]} << 32;
  chain[0] = buffer[2 * kGroupBlocks - 2];
  chain[1] = buffer[2 * kGroupBlocks - 1];
#pragma GCC unroll 16
  for (std::size_t v = kGroupVectors - 1; v > 0; --v) {
    std::uint32_t* words = buffer + kWords * v;
    Store(words, simde_mm512_xor_si512(plain[v / 8][v % 8], Load(words - 2)));
  }
  const Vector before_first = simde_mm512_permutex2var_epi64(
      Load(buffer), simde_mm512_set_epi64(6, 5, 4, 3, 2, 1, 0, 8),
      simde_mm512_set1_epi64(static_cast<std::int64_t>(previous_chain)));
  Store(buffer, simde_mm512_xor_si512(plain[0][0], before_first));
}

}  // namespace

std::size_t DecryptGroups(const std::uint32_t* p, const SBoxTable& s, std::uint32_t* buffer,
                          std::size_t blocks, std::uint32_t* chain) {
  const std::size_t groups = blocks / kGroupBlocks;
  if (groups == 0) return 0;
  // Built for every call: a few hundred operations against tens of thousands
  // for the blocks of a chunk, and never out of step with the S-boxes.
  Tables tables;
  BuildTables(s, tables);
  for (std::size_t g = 0; g < groups; ++g) {
    DecryptGroup(p, tables, buffer + 2 * kGroupBlocks * g, chain);
  }
  // The S-boxes, byte by byte, on this thread's stack.
  platform::Wipe(tables, sizeof tables);
  return groups * kGroupBlocks;
}

}  // namespace qelm::blowfish::QELM_BYTE_PLANE_NAMESPACE
