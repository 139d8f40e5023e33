#ifndef QELM_CIPHER_CRYPT_H_
#define QELM_CIPHER_CRYPT_H_

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "cipher/cipher_block.h"
#include "platform/platform.h"
#include "text/short_string.h"

namespace qelm {

// What a cipher takes from the run rather than reading it itself, so that the
// family only computes: the moment and the random bytes its IV is seeded from,
// and the kernel setting ("portable" runs the portable loops whatever the
// processor has; any other setting the fastest that run here).
struct CryptSetup {
  platform::LocalDate date;
  platform::LocalTime time;
  CipherBlock noise;
  std::string_view kernels;
};

// Root of the cipher family. Every type of the family is constructed in two
// stages: its storage is zeroed under its final type, and then its `Init`
// runs, so that the virtual calls `Init` makes reach the final type's
// operations. A C++ constructor cannot do that, hence `Make`.
//
// The operations here are abstract: they report the call and return, and the
// program goes on.
class Crypt {
 public:
  // A fully initialised object of type T built from `key`.
  template <class T>
  [[nodiscard]] static T Make(const ShortString& key, const CryptSetup& setup) {
    static_assert(std::is_base_of_v<Crypt, T>);
    T object{};  // value-initialised: every field zero, the type already final
    object.Init(key, setup);
    return object;
  }

  // `buffer` is transformed in place in blocks of two words; `count` counts
  // words, and an odd count takes in the word after the last counted one.
  virtual void EnCrypt(std::uint32_t* buffer, std::int16_t count);
  virtual void DeCrypt(std::uint32_t* buffer, std::int16_t count);
  // Ends the object's life as far as the family is concerned; the storage
  // stays where it is.
  virtual void Done();
  virtual ~Crypt() = default;

 protected:
  Crypt() = default;

  void Init(const ShortString& key, const CryptSetup& setup);
  // Builds the key-dependent state.
  virtual void Build(const ShortString& key);

  // Writes: ERROR! Abstract Method Called: "<name>"
  static void ReportAbstract(const ShortString& name);
};

}  // namespace qelm

#endif  // QELM_CIPHER_CRYPT_H_
