#ifndef QELM_CIPHER_BLOCK_CRYPT_H_
#define QELM_CIPHER_BLOCK_CRYPT_H_

#include <cstdint>

#include "cipher/cipher_block.h"
#include "cipher/crypt.h"
#include "text/short_string.h"

namespace qelm {

// A cipher over 64-bit blocks with an IV and a chaining register. Chaining is
// enabled by the final type; it is suspended while the object encrypts for its
// own set-up, so those encryptions neither read nor move the chain.
class BlockCrypt : public Crypt {
  friend class Crypt;

 public:
  void Done() override;

  // Restarts the chain at the IV.
  void ResetChain();
  // Leaves the chain where it is; `ResetChain` restarts it from the new IV.
  void SetIV(CipherBlock iv);
  CipherBlock GetIV() const;

 protected:
  BlockCrypt() = default;

  // Runs the final type's `Build`, seeds the IV and starts the chain there.
  void Init(const ShortString& key, const CryptSetup& setup);

  void SetChaining(bool on);
  // Chaining resumes only when the final type enabled it.
  void SuspendChaining(bool suspend);
  bool IsChaining() const;
  // The IV is the setup's date and time combined with its random bytes,
  // enciphered twice as a lone block.
  void SeedIV(const CryptSetup& setup);

  // Only the key schedule reads it, and it runs before the final type sets it.
  std::uint8_t Rounds;
  CipherBlock IV;
  CipherBlock Chain;
  bool ChainEnabled;
  bool ChainActive;
};

}  // namespace qelm

#endif  // QELM_CIPHER_BLOCK_CRYPT_H_
