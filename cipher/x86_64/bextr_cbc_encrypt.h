#ifndef QELM_CIPHER_X86_64_BEXTR_CBC_ENCRYPT_H_
#define QELM_CIPHER_X86_64_BEXTR_CBC_ENCRYPT_H_

#include <cstddef>
#include <cstdint>

#include "cipher/blowfish_rounds.h"
#include "cipher/cipher_block.h"

namespace qelm::blowfish {

// The encryption chain with BMI1's bextr taking the bytes out of the words;
// needs BMI1.
void BextrCbcEncrypt(const std::uint32_t* p, const SBoxTable& s, std::uint32_t* buffer,
                     std::size_t blocks, CipherBlock& chain);

}  // namespace qelm::blowfish

#endif  // QELM_CIPHER_X86_64_BEXTR_CBC_ENCRYPT_H_
