#ifndef QELM_CIPHER_BLOWFISH_CBC_CRYPT_H_
#define QELM_CIPHER_BLOWFISH_CBC_CRYPT_H_

#include <cstdint>

#include "cipher/blowfish_crypt.h"
#include "cipher/cbc_kernels.h"
#include "text/short_string.h"

namespace qelm {

// Blowfish over buffers of words (a file's bytes become them through
// WordsFromFile, cipher/file_words.h), in CBC mode while chaining is
// active. The chain runs on from one call to the next, so a buffer split into
// calls of even counts comes out as from one call. The loops that chain are
// chosen for the processor when the object is set up.
//
//   BlowfishCbcCrypt cipher = Crypt::Make<BlowfishCbcCrypt>(ConditionKey(pass_phrase), setup);
class BlowfishCbcCrypt : public BlowfishCrypt {
  friend class Crypt;

 public:
  void EnCrypt(std::uint32_t* buffer, std::int16_t count) override;
  void DeCrypt(std::uint32_t* buffer, std::int16_t count) override;

 protected:
  BlowfishCbcCrypt() = default;

  void Init(const ShortString& key, const CryptSetup& setup);

  blowfish::CbcKernelChoice Kernels;
};

}  // namespace qelm

#endif  // QELM_CIPHER_BLOWFISH_CBC_CRYPT_H_
