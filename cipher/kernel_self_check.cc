#include "cipher/kernel_self_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "cipher/pi_table.h"

namespace qelm::blowfish {
namespace {

// Two groups of the widest kernel and a tail, so that its batches, the chain
// between them and the hand-over to the tail all run.
constexpr std::size_t kBlocks = 2 * 128 + 3;

// The key state before any key schedule: the P-array and S-boxes as the
// digits of pi fill them.
struct FixedKey {
  FixedKey() {
    std::copy_n(PiTable.begin(), 18, p);
    std::copy_n(PiTable.begin() + 18, 4 * 256, &s[0][0]);
  }
  std::uint32_t p[18];
  SBoxTable s;
};

}  // namespace

bool DecryptsLikePortable(CbcLoop decrypt) {
  const FixedKey key;
  std::uint32_t expected[2 * kBlocks];
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    expected[i] = static_cast<std::uint32_t>(i * 0x9E3779B9u) ^ PiTable[i];
  }
  std::uint32_t actual[2 * kBlocks];
  std::copy_n(expected, 2 * kBlocks, actual);
  CipherBlock expected_chain = {PiTable[1042], PiTable[1043]};
  CipherBlock actual_chain = expected_chain;
  PortableCbcDecrypt(key.p, key.s, expected, kBlocks, expected_chain);
  decrypt(key.p, key.s, actual, kBlocks, actual_chain);
  return std::equal(expected, expected + 2 * kBlocks, actual) && expected_chain == actual_chain;
}

}  // namespace qelm::blowfish
