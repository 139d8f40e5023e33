#include "cipher/blowfish_cbc_crypt.h"

#include <bit>

#include "cipher/blowfish_rounds.h"

// Buffer words are file bytes as the machine loads them; the file format is
// defined by little-endian loads.
static_assert(std::endian::native == std::endian::little);

namespace qelm {
namespace {

using blowfish::F;
using blowfish::SBoxTable;

// Half a round on four blocks at once: each `to` half takes in the key word
// and F of the other half `from` of its block.
inline void HalfRound(const SBoxTable& s, std::uint32_t key, std::uint32_t& to0,
                      std::uint32_t from0, std::uint32_t& to1, std::uint32_t from1,
                      std::uint32_t& to2, std::uint32_t from2, std::uint32_t& to3,
                      std::uint32_t from3) {
  to0 ^= key ^ F(s, from0);
  to1 ^= key ^ F(s, from1);
  to2 ^= key ^ F(s, from2);
  to3 ^= key ^ F(s, from3);
}

// DecryptBlock on four independent blocks, interleaved so that their table
// lookups overlap. Four is the most whose halves still fit in registers: with
// eight, the spills make decryption a third slower.
inline void DecryptFourBlocks(const std::uint32_t* p, const SBoxTable& s, std::uint32_t& l0,
                              std::uint32_t& r0, std::uint32_t& l1, std::uint32_t& r1,
                              std::uint32_t& l2, std::uint32_t& r2, std::uint32_t& l3,
                              std::uint32_t& r3) {
  r0 ^= p[17];
  r1 ^= p[17];
  r2 ^= p[17];
  r3 ^= p[17];
  HalfRound(s, p[16], l0, r0, l1, r1, l2, r2, l3, r3);
  HalfRound(s, p[15], r0, l0, r1, l1, r2, l2, r3, l3);
  HalfRound(s, p[14], l0, r0, l1, r1, l2, r2, l3, r3);
  HalfRound(s, p[13], r0, l0, r1, l1, r2, l2, r3, l3);
  HalfRound(s, p[12], l0, r0, l1, r1, l2, r2, l3, r3);
  HalfRound(s, p[11], r0, l0, r1, l1, r2, l2, r3, l3);
  HalfRound(s, p[10], l0, r0, l1, r1, l2, r2, l3, r3);
  HalfRound(s, p[9], r0, l0, r1, l1, r2, l2, r3, l3);
  HalfRound(s, p[8], l0, r0, l1, r1, l2, r2, l3, r3);
  HalfRound(s, p[7], r0, l0, r1, l1, r2, l2, r3, l3);
  HalfRound(s, p[6], l0, r0, l1, r1, l2, r2, l3, r3);
  HalfRound(s, p[5], r0, l0, r1, l1, r2, l2, r3, l3);
  HalfRound(s, p[4], l0, r0, l1, r1, l2, r2, l3, r3);
  HalfRound(s, p[3], r0, l0, r1, l1, r2, l2, r3, l3);
  HalfRound(s, p[2], l0, r0, l1, r1, l2, r2, l3, r3);
  HalfRound(s, p[1], r0, l0, r1, l1, r2, l2, r3, l3);
  l0 ^= p[0];
  l1 ^= p[0];
  l2 ^= p[0];
  l3 ^= p[0];
}

// A positive count covers count/2 blocks rounded up; others cover none.
int BlockCount(std::int16_t count) { return count > 0 ? (count + 1) / 2 : 0; }

}  // namespace

void BlowfishCbcCrypt::Init(const ShortString& key) {
  BlockCrypt::Init(key);
  Rounds = 16;
  SetChaining(true);
}

void BlowfishCbcCrypt::EnCrypt(std::uint32_t* buffer, std::int16_t count) {
  int blocks = BlockCount(count);
  if (!IsChaining()) {
    for (; blocks > 0; --blocks, buffer += 2) {
      blowfish::EncryptBlock(PArray, SBoxes, buffer[0], buffer[1]);
    }
    return;
  }
  std::uint32_t chain0 = Chain[0];
  std::uint32_t chain1 = Chain[1];
  for (; blocks > 0; --blocks, buffer += 2) {
    std::uint32_t left = buffer[0] ^ chain0;
    std::uint32_t right = buffer[1] ^ chain1;
    blowfish::EncryptBlock(PArray, SBoxes, left, right);
    buffer[0] = chain0 = left;
    buffer[1] = chain1 = right;
  }
  Chain = {chain0, chain1};
}

void BlowfishCbcCrypt::DeCrypt(std::uint32_t* buffer, std::int16_t count) {
  int blocks = BlockCount(count);
  if (!IsChaining()) {
    for (; blocks > 0; --blocks, buffer += 2) {
      blowfish::DecryptBlock(PArray, SBoxes, buffer[0], buffer[1]);
    }
    return;
  }
  // Each plaintext block needs only its own ciphertext and the one before, so
  // four blocks go through the rounds side by side.
  std::uint32_t chain0 = Chain[0];
  std::uint32_t chain1 = Chain[1];
  for (; blocks >= 4; blocks -= 4, buffer += 8) {
    const std::uint32_t c0 = buffer[0], c1 = buffer[1], c2 = buffer[2], c3 = buffer[3];
    const std::uint32_t c4 = buffer[4], c5 = buffer[5], c6 = buffer[6], c7 = buffer[7];
    std::uint32_t l0 = c0, r0 = c1, l1 = c2, r1 = c3, l2 = c4, r2 = c5, l3 = c6, r3 = c7;
    DecryptFourBlocks(PArray, SBoxes, l0, r0, l1, r1, l2, r2, l3, r3);
    buffer[0] = l0 ^ chain0;
    buffer[1] = r0 ^ chain1;
    buffer[2] = l1 ^ c0;
    buffer[3] = r1 ^ c1;
    buffer[4] = l2 ^ c2;
    buffer[5] = r2 ^ c3;
    buffer[6] = l3 ^ c4;
    buffer[7] = r3 ^ c5;
    chain0 = c6;
    chain1 = c7;
  }
  for (; blocks > 0; --blocks, buffer += 2) {
    const std::uint32_t c0 = buffer[0], c1 = buffer[1];
    std::uint32_t left = c0, right = c1;
    blowfish::DecryptBlock(PArray, SBoxes, left, right);
    buffer[0] = left ^ chain0;
    buffer[1] = right ^ chain1;
    chain0 = c0;
    chain1 = c1;
  }
  Chain = {chain0, chain1};
}

}  // namespace qelm
