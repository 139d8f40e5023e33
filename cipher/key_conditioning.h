#ifndef QELM_CIPHER_KEY_CONDITIONING_H_
#define QELM_CIPHER_KEY_CONDITIONING_H_

#include <cstddef>

#include "text/short_string.h"

namespace qelm {

inline constexpr std::size_t ConditionedKeyLength = 56;

// Turns a pass phrase of 1 to 255 bytes, taken byte for byte, into the 56-byte
// working key of the cipher: an RC4-style generator keyed with the pass phrase
// yields 56 bytes, which make up the key last-first. The result depends on the
// pass phrase alone. The caller refuses empty pass phrases.
ShortString ConditionKey(const ShortString& pass_phrase);

}  // namespace qelm

#endif  // QELM_CIPHER_KEY_CONDITIONING_H_
