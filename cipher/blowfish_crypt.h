#ifndef QELM_CIPHER_BLOWFISH_CRYPT_H_
#define QELM_CIPHER_BLOWFISH_CRYPT_H_

#include <cstdint>

#include "cipher/block_crypt.h"
#include "cipher/blowfish_rounds.h"
#include "text/short_string.h"

namespace qelm {

// The block every key schedule starts from, W(1026) and W(1027) of PiTable.
// Encrypted files depend on it: it never changes.
inline constexpr CipherBlock ScheduleSeed = {0x4EFECB85, 0xD88DE88A};

// Carries the Blowfish key state and builds it; encrypts nothing itself, so its
// own key schedule fills the tables with the unencrypted seed. Chaining is off.
class BlowfishCrypt : public BlockCrypt {
  friend class Crypt;

 public:
  void EnCrypt(std::uint32_t* buffer, std::int16_t count) override;
  void DeCrypt(std::uint32_t* buffer, std::int16_t count) override;
  // Wipes the key state, wherever the object lived: every copy of the cipher
  // (a thread's, a temporary) takes its tables with it when it ends.
  ~BlowfishCrypt() override;

 protected:
  BlowfishCrypt() = default;

  void Init(const ShortString& key, const CryptSetup& setup);
  // The key schedule. It encrypts through the final type's `EnCrypt` and
  // takes its table layout from `Rounds`, which is still 0 when `Init` runs it.
  void Build(const ShortString& key) override;

  // Entries past 17 are room for other round counts; the transform uses 0 to 17.
  std::uint32_t PArray[113];
  blowfish::SBoxTable SBoxes;
};

}  // namespace qelm

#endif  // QELM_CIPHER_BLOWFISH_CRYPT_H_
