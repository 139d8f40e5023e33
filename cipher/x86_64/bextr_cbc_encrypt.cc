#include "cipher/x86_64/bextr_cbc_encrypt.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "cipher/blowfish_rounds.h"
#include "cipher/cbc_kernels.h"

namespace qelm::blowfish {
namespace {

// Encryption is one chain of dependent lookups. BMI1's bextr takes out the
// third byte in one instruction where a shift and a mask take two; where it is
// a single fast operation that saves a cycle on every half-round. On a
// Skylake-SP core it is two operations and runs as fast as shift and mask.
struct Bextr {
  // The 64-bit form, so that no zero extension follows it into the address.
  [[gnu::target("bmi")]] static std::size_t ThirdByte(std::uint32_t x) {
    return _bextr_u64(x, 16, 8);
  }
};

}  // namespace

// Flattened, so that bextr lands inside the rounds: it cannot be forced
// inline into the rounds' templates, which are built for any processor.
[[gnu::target("bmi"), gnu::flatten]] void BextrCbcEncrypt(const std::uint32_t* p,
                                                          const SBoxTable& s, std::uint32_t* buffer,
                                                          std::size_t blocks, CipherBlock& chain) {
  EncryptChain<Bextr>(p, s, buffer, blocks, chain);
}

}  // namespace qelm::blowfish
